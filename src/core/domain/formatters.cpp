/*
 * Turns dates, ISO 8601 texts and phone numbers into display text. The readableDate functions
 * parse with readIsoMoment, move the result to local time and hand it to the formatReadable
 * functions; the Json overloads first take the value's text through textForm. What cannot be shown
 * ends as the mark from missingMark.
 */
#include "core/domain/formatters.h"

#include "core/domain/json_reading.h"
#include "core/domain/phone_number.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <array>

namespace {

const QString &missingMark()
{
    static const QString mark = QStringLiteral("—");
    return mark;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString monthAbbreviation(int month)
{
    static const std::array<QString, 12> names = {
        QStringLiteral("jan"), QStringLiteral("fev"), QStringLiteral("mar"), QStringLiteral("abr"),
        QStringLiteral("mai"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("ago"),
        QStringLiteral("set"), QStringLiteral("out"), QStringLiteral("nov"), QStringLiteral("dez"),
    };
    // Months count from 1, the array from 0. The month must be 1 to 12, which the caller ensures
    // by testing the date first; at() throws for others.
    return names.at(std::size_t(month - 1));
}

// Null counts as the empty text; other values give their text as written.
QString textForm(const Json &value)
{
    // A string is taken directly because readValueText would treat the text "null" as missing.
    if (value.is_string())
        return fromJsonText(value.get_ref<const std::string &>());
    return readValueText(value);
}

int capturedNumber(const QRegularExpressionMatch &match, int group)
{
    return match.capturedView(group).toInt();
}

} // namespace

QString formatDate(const QDate &date)
{
    if (!date.isValid())
        return missingMark();
    return twoDigits(date.day()) + QLatin1Char('/') + twoDigits(date.month()) + QLatin1Char('/')
        + QString::number(date.year());
}

QString formatDate(const QDateTime &moment)
{
    return moment.isValid() ? formatDate(moment.date()) : missingMark();
}

QString formatReadableDate(const QDate &date)
{
    if (!date.isValid())
        return missingMark();
    return twoDigits(date.day()) + QLatin1Char(' ') + monthAbbreviation(date.month()) + QLatin1Char(' ')
        + QString::number(date.year());
}

QString formatReadableDate(const QDateTime &moment)
{
    return moment.isValid() ? formatReadableDate(moment.date()) : missingMark();
}

QString formatReadableDateTime(const QDateTime &moment)
{
    if (!moment.isValid())
        return missingMark();
    const QTime time = moment.time();
    return formatReadableDate(moment.date()) + QStringLiteral(", ") + twoDigits(time.hour()) + QLatin1Char(':')
        + twoDigits(time.minute());
}

std::optional<QDateTime> readIsoMoment(const QString &text)
{
    // The anchors make the whole text match, so even a trailing line end is refused. Seconds,
    // fraction and zone are optional, but can follow only hours and minutes.
    static const QRegularExpression iso(QStringLiteral(
        "\\A([0-9]{4})-([0-9]{2})-([0-9]{2})"                          // date
        "(?:[Tt ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,]([0-9]+))?)?" // time
        "([Zz]|([+-])([0-9]{2})(?::?([0-9]{2}))?)?)?\\z"));             // zone
    const QRegularExpressionMatch match = iso.match(text);
    if (!match.hasMatch())
        return std::nullopt;

    // The pattern checks digits alone; 2026-02-30 passes it and fails here.
    const QDate date(capturedNumber(match, 1), capturedNumber(match, 2), capturedNumber(match, 3));
    if (!date.isValid())
        return std::nullopt;
    if (!match.hasCaptured(4))
        return QDateTime(date, QTime(0, 0), Qt::LocalTime);

    const QString fraction = match.captured(7);
    // Padding gives the digits their place value: .5 becomes 500 milliseconds, not 5, and .1239 is
    // cut to 123.
    const int milliseconds = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // Missing seconds read as 0 from their empty group; hour 24 or second 60 makes the time
    // invalid.
    const QTime time(capturedNumber(match, 4), capturedNumber(match, 5), capturedNumber(match, 6), milliseconds);
    if (!time.isValid())
        return std::nullopt;
    if (!match.hasCaptured(8))
        return QDateTime(date, time, Qt::LocalTime);

    // "Z" has no sign group, so its offset stays 0.
    int offsetSeconds = 0;
    if (match.hasCaptured(9)) {
        const int hours = capturedNumber(match, 10);
        const int minutes = match.hasCaptured(11) ? capturedNumber(match, 11) : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // The offset is how far local time is ahead of UTC: -02:30 gives -9000 seconds, so
        // 14:00-02:30 is 16:30 UTC.
        offsetSeconds = (hours * 3600 + minutes * 60) * (match.capturedView(9) == QLatin1String("-") ? -1 : 1);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds);
}

QString readableDate(const QString &text, bool withTime)
{
    const std::optional<QDateTime> moment = readIsoMoment(text);
    if (!moment)
        return missingMark();
    // A date alone is already local midnight and keeps its day; a moment with an offset can change
    // day here.
    const QDateTime local = moment->toLocalTime();
    return withTime ? formatReadableDateTime(local) : formatReadableDate(local);
}

QString readableDate(const Json &value, bool withTime)
{
    return readableDate(textForm(value), withTime);
}

QString formatPhone(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return missingMark();
    return PhoneNumber(trimmed).display();
}

QString formatPhone(const Json &value)
{
    return formatPhone(textForm(value));
}
