#include "server/storage/utc_time.h"

#include <QTimeZone>

namespace server {

QString utcText(const QDateTime &instant)
{
    // Every write stamps a few of these on the database's one writer thread:
    // written digit by digit rather than through a format string and the
    // calendar machinery of QDateTime::toString.
    const QDateTime utc = instant.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    if (!utc.isValid() || date.year() < 0 || date.year() > 9999)
        return utc.toString(u"yyyy-MM-ddTHH:mm:ss.zzzZ"_qs);
    char text[] = "0000-00-00T00:00:00.000Z";
    const auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char('0' + value % 10);
    };
    put(0, date.year(), 4);
    put(5, date.month(), 2);
    put(8, date.day(), 2);
    put(11, time.hour(), 2);
    put(14, time.minute(), 2);
    put(17, time.second(), 2);
    put(20, time.msec(), 3);
    return QString::fromLatin1(text, qsizetype(sizeof text - 1));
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
