#pragma once

#include "core/domain/json.h"

#include <QString>

// The institution's names as documents and messages print them, read from a
// settings map. Client and server agree on them, so both print the same name.

// The name on documents: the legal name, else the trade name, each trimmed
// and passed over while blank or still the legal-name placeholder; else the
// sender name of messages.
QString institutionDocumentName(const Json &settings);

// The name in messages: the trade name, else the legal name, each trimmed and
// passed over while blank; else the product's name, "Orbalend".
QString institutionEmailSenderName(const Json &settings);
