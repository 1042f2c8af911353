#include "server/storage/utc_time.h"

#include <QTimeZone>

namespace server {

QString utcText(const QDateTime &instant)
{
    return instant.toUTC().toString(u"yyyy-MM-ddTHH:mm:ss.zzzZ"_qs);
}

namespace {

thread_local qint64 t_shiftDays = 0;

} // namespace

QDateTime serverNowUtc()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return t_shiftDays == 0 ? now : now.addDays(t_shiftDays);
}

ClockShift::ClockShift(qint64 days)
    : m_previous(t_shiftDays)
{
    t_shiftDays = days;
}

ClockShift::~ClockShift()
{
    t_shiftDays = m_previous;
}

QString utcNowText()
{
    return utcText(serverNowUtc());
}

QDateTime parseUtcText(const QString &text)
{
    QDateTime instant = QDateTime::fromString(text, Qt::ISODateWithMs);
    return instant.isValid() ? instant.toUTC() : QDateTime();
}

} // namespace server
