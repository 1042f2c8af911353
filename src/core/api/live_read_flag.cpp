#include "core/api/live_read_flag.h"

namespace {
bool g_liveReadSucceeded = false;   // touched on the user-interface thread only
}

bool liveReadSucceeded()
{
    return g_liveReadSucceeded;
}

void noteLiveReadSucceeded()
{
    g_liveReadSucceeded = true;
}
