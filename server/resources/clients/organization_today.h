#pragma once

// Moved; kept so older includes still build.
#include "server/api/organization_today.h"
