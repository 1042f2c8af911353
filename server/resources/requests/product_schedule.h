#pragma once

// Moved; kept so older includes still build.
#include "server/ledger/product_schedule.h"
