#pragma once

#include <QtGlobal>

namespace bench {

// A positive whole number from the environment, else `fallback`: how long
// and how wide a bench runs, set per run without rebuilding.
inline int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace bench
