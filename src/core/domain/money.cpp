#include "core/domain/money.h"

#include "core/domain/errors.h"
#include "core/domain/json_reading.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// 2^63 as a double: the first magnitude that no qint64 can hold.
constexpr double kInt64Limit = 9223372036854775808.0;

// Trimmed, blanks dropped, and thousands separators told from the decimal
// mark: with a comma, dots group thousands; without one, only a number whose
// every dot is followed by exactly three digits is grouped.
QString normalizedAmountText(const QString &text)
{
    QString normalized = text.trimmed();
    normalized.remove(QLatin1Char(' '));
    if (normalized.contains(QLatin1Char(','))) {
        normalized.remove(QLatin1Char('.'));
        normalized.replace(QLatin1Char(','), QLatin1Char('.'));
        return normalized;
    }
    static const QRegularExpression grouped(QStringLiteral("\\A[0-9]{1,3}(?:\\.[0-9]{3})+\\z"));
    if (grouped.match(normalized).hasMatch())
        normalized.remove(QLatin1Char('.'));
    return normalized;
}

FormatError invalidAmount()
{
    return FormatError(QStringLiteral("Use um montante positivo com até duas casas decimais, por exemplo 1.000,00."));
}

} // namespace

QString Money::amount() const
{
    const bool negative = m_cents < 0;
    // Unsigned, so that the most negative amount has a magnitude too.
    const quint64 magnitude = negative ? quint64(0) - quint64(m_cents) : quint64(m_cents);
    const quint64 decimals = magnitude % 100;
    QString text;
    text.reserve(32);
    if (negative)
        text += QLatin1Char('-');
    text += groupThousands(QString::number(magnitude / 100));
    text += QLatin1Char(',');
    if (decimals < 10)
        text += QLatin1Char('0');
    text += QString::number(decimals);
    return text;
}

QString Money::toString() const
{
    return amount() + QStringLiteral(" MT");
}

Money Money::parse(const QString &text)
{
    static const QRegularExpression strict(QStringLiteral("\\A([0-9]{1,10})(?:\\.([0-9]{1,2}))?\\z"));
    const QRegularExpressionMatch match = strict.match(normalizedAmountText(text));
    if (!match.hasMatch())
        throw invalidAmount();
    // Ten digits at most: far inside the 64-bit range once in cents.
    const qint64 whole = match.capturedView(1).toLongLong();
    const QStringView fraction = match.capturedView(2);
    qint64 decimals = fraction.isEmpty() ? 0 : fraction.toLongLong();
    if (fraction.size() == 1)
        decimals *= 10;
    return Money(whole * 100 + decimals);
}

QString money(const Json &value)
{
    if (value.is_null())
        return Money().toString();
    return Money(intValue(value)).toString();
}

QString moneyAmount(qint64 cents)
{
    return Money(cents).amount();
}

qint64 moneyInput(const QString &text)
{
    return Money::parse(text).cents();
}

std::optional<double> moneyValue(const QString &text)
{
    const QString normalized = normalizedAmountText(text);
    if (normalized.isEmpty())
        return std::nullopt;
    // The number words (NaN, Infinity) are refused along with anything else
    // outside this grammar: no caller can bound a value that is not finite.
    static const QRegularExpression number(
        QStringLiteral("\\A[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"));
    if (!number.match(normalized).hasMatch())
        return std::nullopt;
    // A magnitude beyond the double range reads as infinity and is refused;
    // one too small to represent reads as 0.
    const double value = normalized.toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> roundedCents(double meticais)
{
    const double cents = std::round(meticais * 100.0); // half away from zero
    if (!std::isfinite(cents) || cents >= kInt64Limit || cents < -kInt64Limit)
        return std::nullopt;
    return qint64(cents);
}

qint64 intValue(const Json &value)
{
    if (const auto whole = readWhole(value))
        return *whole;
    throw FormatError(QStringLiteral("Número inteiro inválido."));
}

QString groupThousands(const QString &digits)
{
    const qsizetype size = digits.size();
    if (size <= 3)
        return digits;
    QString grouped;
    grouped.reserve(size + size / 3);
    // The leftmost group takes what is left over after the groups of three.
    qsizetype groupEnd = size % 3 == 0 ? 3 : size % 3;
    grouped += QStringView(digits).first(groupEnd);
    for (; groupEnd < size; groupEnd += 3) {
        grouped += QLatin1Char('.');
        grouped += QStringView(digits).sliced(groupEnd, 3);
    }
    return grouped;
}
