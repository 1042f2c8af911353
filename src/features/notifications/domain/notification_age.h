#pragma once

#include "core/domain/json.h"

#include <QDateTime>
#include <QString>

// How long ago a notification was made, as the centre shows it: "Agora",
// "Há 5 min", "Há 3 h", "Ontem", "Há 4 dias". Elapsed time in whole units
// (60 s, 3 600 s, 86 400 s), not calendar days. A value that does not parse
// as an ISO 8601 time gives an empty text; a time in the future is "Agora".
QString notificationAge(const Json &value, const QDateTime &now);
