#pragma once

#include "core/domain/json.h"

#include <QString>
#include <compare>
#include <optional>

// An amount in whole cents of meticais. Balances, reversals and differences
// may be negative. Shown with a dot between thousands, a comma before exactly
// two decimals and the unit "MT", whatever the interface language.
class Money
{
public:
    constexpr Money() = default;
    // Explicit: a bare integer is never silently taken for money.
    constexpr explicit Money(qint64 cents) : m_cents(cents) {}

    constexpr qint64 cents() const { return m_cents; }

    // 1.234,56 or -7,05: no unit.
    QString amount() const;
    // amount() + " MT".
    QString toString() const;

    // A typed amount: blanks (U+0020) anywhere are ignored; with a comma, dots
    // are thousands separators and the comma the decimal mark; without one, a
    // dot followed by exactly three digits (in every group) separates
    // thousands and a dot followed by one or two digits is the decimal mark.
    // At most ten integer digits and two decimals, no sign. Anything else
    // raises FormatError("Use um montante positivo com até duas casas
    // decimais, por exemplo 1.000,00.").
    static Money parse(const QString &text);

    // Sums wrap around at the ends of the 64-bit range instead of being
    // undefined; no amount the system handles comes near them.
    friend constexpr Money operator+(Money left, Money right)
    {
        return Money(qint64(quint64(left.m_cents) + quint64(right.m_cents)));
    }
    friend constexpr Money operator-(Money left, Money right)
    {
        return Money(qint64(quint64(left.m_cents) - quint64(right.m_cents)));
    }
    Money &operator+=(Money other) { return *this = *this + other; }
    Money &operator-=(Money other) { return *this = *this - other; }

    friend constexpr bool operator==(const Money &, const Money &) = default;
    friend constexpr std::strong_ordering operator<=>(const Money &, const Money &) = default;

private:
    qint64 m_cents = 0;
};

// The display text of a cents value from a record: null counts as 0, an
// integer is taken as it is, an integer text (sign and surrounding blanks
// allowed) is read; anything else (12.5, "12,50", "", "null", a value beyond
// 64 bits) raises FormatError.
QString money(const Json &value);

// The amount text without unit, as Money(cents).amount().
QString moneyAmount(qint64 cents);

// The cents of a typed amount, as Money::parse(text).cents(), failing alike.
qint64 moneyInput(const QString &text);

// A free-form amount in meticais (not cents): blanks and thousands separators
// are read as in Money::parse, then the rest as a plain decimal number
// (sign, fraction and exponent allowed). No range or sign check; an empty or
// unreadable text, and anything not finite, gives nothing.
std::optional<double> moneyValue(const QString &text);

// Meticais to whole cents, rounded half away from zero; nothing for a value
// that is not finite or whose cents do not fit in 64 bits.
std::optional<qint64> roundedCents(double meticais);

// A whole number from a record value: an integer as it is, else the value's
// text read as an optionally signed decimal integer with blanks around it.
// Anything else, a real such as 12.0 included, raises FormatError.
qint64 intValue(const Json &value);

// `digits` with "." between groups of three from the right. The text is not
// checked: any characters are grouped alike.
QString groupThousands(const QString &digits);
