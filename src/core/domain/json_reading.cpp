/*
 * Reads single values out of server records whatever type they turn out to have. Each overload
 * with a key finds the value through fieldOf and passes it to the overload that does the work, so
 * an absent key and a JSON null take the same path. Numeric text must match a strict pattern
 * before it is converted, and readCents builds on readWhole and readNumber.
 */
#include "core/domain/json_reading.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

const Json &nullJson()
{
    // One shared value, so that fieldOf can return a reference even when there is no field.
    static const Json value;
    return value;
}

// 2^63 as a double: the first magnitude that no qint64 can hold.
constexpr double kInt64Limit = 9223372036854775808.0;

std::optional<qint64> wholeFromText(QString text)
{
    text = text.trimmed();
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern sets no length limit, so overflow shows here: 9223372036854775808 matches but
    // gives nothing.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> numberFromText(QString text)
{
    text = text.trimmed();
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // 1e999 fits the pattern but is too large for a double.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// The result refers into the record, or to the shared null, so the record must outlive it and keep
// the field in place.
const Json &fieldOf(const Json &record, std::string_view key)
{
    if (!record.is_object())
        return nullJson();
    const auto found = record.find(key);
    return found == record.end() ? nullJson() : *found;
}

bool isMissing(const Json &value)
{
    if (value.is_null())
        return true;
    if (value.is_string()) {
        const QString text = fromJsonText(value.get_ref<const std::string &>()).trimmed();
        return text.isEmpty() || text == QLatin1String("null");
    }
    // Zero, false and empty lists or objects count as present.
    return false;
}

std::optional<QString> readPresentText(const Json &value)
{
    if (isMissing(value))
        return std::nullopt;
    if (value.is_string())
        return fromJsonText(value.get_ref<const std::string &>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // dump() writes NaN and infinity as null, which would pass for a real text.
    if (value.is_number_float()) {
        const double real = value.get<double>();
        if (!std::isfinite(real))
            return std::nullopt;
    }
    return fromJsonText(value.dump());
}

std::optional<QString> readPresentText(const Json &record, std::string_view key)
{
    return readPresentText(fieldOf(record, key));
}

QString readValueText(const Json &value, const QString &fallback)
{
    return readPresentText(value).value_or(fallback);
}

QString readText(const Json &record, std::string_view key, const QString &fallback)
{
    return readValueText(fieldOf(record, key), fallback);
}

std::optional<qint64> readWhole(const Json &value)
{
    if (value.is_number_integer()) {
        // Unsigned values have a storage type of their own; one above 9223372036854775807 would
        // turn negative in the cast.
        if (value.is_number_unsigned()) {
            const auto unsignedValue = value.get<std::uint64_t>();
            if (unsignedValue > std::uint64_t(std::numeric_limits<qint64>::max()))
                return std::nullopt;
            return qint64(unsignedValue);
        }
        return value.get<qint64>();
    }
    if (value.is_string())
        return wholeFromText(fromJsonText(value.get_ref<const std::string &>()));
    return std::nullopt;
}

std::optional<qint64> readWhole(const Json &record, std::string_view key)
{
    return readWhole(fieldOf(record, key));
}

std::optional<double> readNumber(const Json &value)
{
    if (value.is_number()) {
        // Integers beyond 2^53 may lose their last digits here.
        const double real = value.get<double>();
        return std::isfinite(real) ? std::optional<double>(real) : std::nullopt;
    }
    if (value.is_string())
        return numberFromText(fromJsonText(value.get_ref<const std::string &>()));
    return std::nullopt;
}

std::optional<double> readNumber(const Json &record, std::string_view key)
{
    return readNumber(fieldOf(record, key));
}

std::optional<qint64> readCents(const Json &value)
{
    // Whole values go first because a double cannot hold them all: 9007199254740993 would come
    // back as 9007199254740992.
    if (const auto whole = readWhole(value))
        return whole;
    const auto real = readNumber(value);
    if (!real)
        return std::nullopt;
    const double rounded = std::round(*real); // half away from zero
    // The bounds differ because -2^63 fits a qint64 and 2^63 does not.
    if (rounded >= kInt64Limit || rounded < -kInt64Limit)
        return std::nullopt;
    return qint64(rounded);
}

std::optional<qint64> readCents(const Json &record, std::string_view key)
{
    return readCents(fieldOf(record, key));
}

bool readTrue(const Json &value)
{
    return value.is_boolean() && value.get<bool>();
}

bool readTrue(const Json &record, std::string_view key)
{
    return readTrue(fieldOf(record, key));
}

std::vector<Json> readObjects(const Json &value)
{
    std::vector<Json> objects;
    if (!value.is_array())
        return objects;
    // Elements are copied, so the list does not depend on the record's lifetime.
    for (const Json &element : value)
        if (element.is_object())
            objects.push_back(element);
    return objects;
}

std::vector<Json> readObjects(const Json &record, std::string_view key)
{
    return readObjects(fieldOf(record, key));
}

Json readObject(const Json &value)
{
    return value.is_object() ? value : Json::object();
}

Json readObject(const Json &record, std::string_view key)
{
    return readObject(fieldOf(record, key));
}

QStringList readTexts(const Json &value)
{
    QStringList texts;
    if (!value.is_array())
        return texts;
    // Numbers and booleans become text too; null, blank and "null" elements are dropped, so
    // positions may shift.
    for (const Json &element : value)
        if (const auto text = readPresentText(element))
            texts << *text;
    return texts;
}
