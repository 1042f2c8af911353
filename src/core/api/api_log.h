#pragma once

#include <QLoggingCategory>

// The REST client's read log, "orbalend.api": one line per GET. Writes are not
// logged, and no token or body ever is.
Q_DECLARE_LOGGING_CATEGORY(apiLog)
