#include "server/storage/utc_time.h"

#include <QTimeZone>

namespace server {

QString utcText(const QDateTime &instant)
{
    return instant.toUTC().toString(u"yyyy-MM-ddTHH:mm:ss.zzzZ"_qs);
}

QString utcNowText()
{
    return utcText(QDateTime::currentDateTimeUtc());
}

QDateTime parseUtcText(const QString &text)
{
    QDateTime instant = QDateTime::fromString(text, Qt::ISODateWithMs);
    return instant.isValid() ? instant.toUTC() : QDateTime();
}

} // namespace server
