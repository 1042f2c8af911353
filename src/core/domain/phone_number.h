#pragma once

#include <QHashFunctions>
#include <QString>

// A phone number as typed or stored. Mozambican mobile numbers are recognised
// with or without the country code and whatever spaces, dashes or brackets
// they carry, compare equal however they were written, and are shown grouped
// as +258 DD DDD DDDD; any other number is shown as written.
class PhoneNumber
{
public:
    explicit PhoneNumber(QString raw) : m_raw(std::move(raw)) {}

    const QString &raw() const { return m_raw; }

    // Nine digits after an optional "258", beginning 82 to 87.
    bool isMozambicanMobile() const;
    QString display() const;

    // Equal when the digits are, once a country code "258" in front of nine
    // digits is set aside: 841234567 and +258 84 123 4567 are one number.
    friend bool operator==(const PhoneNumber &left, const PhoneNumber &right)
    {
        return left.local() == right.local();
    }
    friend size_t qHash(const PhoneNumber &number, size_t seed = 0) { return qHash(number.local(), seed); }

private:
    // The ASCII digits of the raw text, in order.
    QString digits() const;
    // The digits without a leading country code "258" on a twelve-digit number.
    QString local() const;

    QString m_raw;
};
