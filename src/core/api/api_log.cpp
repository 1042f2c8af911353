/*
 * Defines the category behind `apiLog()`, under its fixed name.
 */
#include "core/api/api_log.h"

Q_LOGGING_CATEGORY(apiLog, "orbalend.api")
