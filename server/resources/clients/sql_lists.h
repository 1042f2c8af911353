#pragma once

// Moved; kept so older includes still build.
#include "server/api/sql_lists.h"
