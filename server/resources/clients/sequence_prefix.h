#pragma once

// Moved; kept so older includes still build.
#include "server/api/sequence_prefix.h"
