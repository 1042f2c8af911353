/*
 * Reduces a number as written to bare digits, sets aside a 258 prefix, and bases the mobile test,
 * equality, hash and grouped display on that one form.
 */
#include "core/domain/phone_number.h"

QString PhoneNumber::digits() const
{
    QString digits;
    digits.reserve(m_raw.size());
    for (const QChar character : m_raw)
        if (character >= QLatin1Char('0') && character <= QLatin1Char('9'))
            digits += character;
    return digits;
}

QString PhoneNumber::local() const
{
    const QString all = digits();
    // The length is tested too, so a nine-digit 258123456 keeps its first three digits.
    if (all.size() == 12 && all.startsWith(QLatin1String("258")))
        return all.sliced(3);
    return all;
}

bool PhoneNumber::isMozambicanMobile() const
{
    // The size test must stay first: at() needs the position to exist.
    const QString number = local();
    return number.size() == 9 && number.at(0) == QLatin1Char('8') && number.at(1) >= QLatin1Char('2')
        && number.at(1) <= QLatin1Char('7');
}

QString PhoneNumber::display() const
{
    if (!isMozambicanMobile())
        return m_raw;
    const QString number = local();
    return QStringLiteral("+258 ") + number.first(2) + QLatin1Char(' ') + number.sliced(2, 3) + QLatin1Char(' ')
        + number.sliced(5);
}
