/*
 * Turns a creation time into a short age text by parsing it, taking the seconds elapsed up to
 * `now` and picking the largest unit that fits.
 */
#include "features/notifications/domain/notification_age.h"

#include "core/domain/json_reading.h"

namespace {

QDateTime parsedInstant(const Json &value)
{
    const QString text = readValueText(value).trimmed();
    if (text.isEmpty())
        return {};
    QDateTime instant = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!instant.isValid())
        instant = QDateTime::fromString(text, Qt::ISODate);
    return instant;
}

} // namespace

QString notificationAge(const Json &value, const QDateTime &now)
{
    const QDateTime created = parsedInstant(value);
    if (!created.isValid())
        return {};
    const qint64 seconds = created.secsTo(now);
    // Future times give negative seconds and land here too.
    if (seconds < 60)
        return QStringLiteral("Agora");
    if (seconds < 3600)
        return QStringLiteral("Há %1 min").arg(seconds / 60);
    if (seconds < 86400)
        return QStringLiteral("Há %1 h").arg(seconds / 3600);
    // Division drops the remainder: 172 799 s is still 1 day, "Ontem", and 172 800 s gives "Há 2
    // dias".
    const qint64 days = seconds / 86400;
    if (days == 1)
        return QStringLiteral("Ontem");
    return QStringLiteral("Há %1 dias").arg(days);
}
