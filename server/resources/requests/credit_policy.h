#pragma once

// Moved; kept so older includes still build.
#include "server/ledger/credit_policy.h"
