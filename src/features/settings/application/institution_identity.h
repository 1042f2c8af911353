#pragma once

#include "features/settings/domain/institution_names.h"

// The institution's names from the settings applied to the running
// application, for callers that are handed no map.
QString institutionDocumentName();
QString institutionEmailSenderName();
