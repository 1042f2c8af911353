/*
 * Copies keys of a JSON body onto variables the caller owns, checking each value before it is
 * assigned. A refused value leaves its target as it was and reading simply goes on, so a target
 * alone does not show whether its key was accepted. The caller has to look at the refusals
 * gathered in the shared BodyReader before using the results.
 */
#include "server/resources/catalogue/overlay_reader.h"

#include "server/api/body_reader.h"

namespace server {

std::optional<qint64> integerOf(const Json &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::uint64_t(INT64_MAX))
        return qint64(value.get<std::uint64_t>());
    return std::nullopt;
}

QString OverlayReader::wholeNumberMessage(const QString &label)
{
    return u"Indique um número inteiro em «"_qs + label + u"»."_qs;
}

bool OverlayReader::has(const char *key) const
{
    return m_reader.has(key);
}

bool OverlayReader::isNull(const char *key) const
{
    return m_reader.isNull(key);
}

// Call has() first: the JSON library throws when the key is missing.
const Json &OverlayReader::at(const char *key) const
{
    return m_reader.body().at(key);
}

void OverlayReader::requiredText(const char *key, QString &target, int maxLength, const QString &missing,
                                 const QString &tooLong)
{
    if (!has(key)) {
        if (target.isEmpty())   // a new record
            m_reader.refuse(missing);
        return;
    }
    const Json &value = m_reader.body().at(key);
    // Null and non-text values become an empty string here, so they get the same refusal as a
    // blank text. The length is measured after trimming, in UTF-16 units.
    const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>()).trimmed() : QString();
    if (text.isEmpty())
        m_reader.refuse(missing);
    else if (text.size() > maxLength)
        m_reader.refuse(tooLong);
    else
        target = text;
}

void OverlayReader::optionalText(const char *key, QString &target, int maxLength, const QString &refusal)
{
    if (!has(key))
        return;
    if (isNull(key)) {
        target = u""_qs;
        return;
    }
    const std::optional<QString> text = m_reader.text(key, refusal);
    if (text && text->size() > maxLength)
        m_reader.refuse(refusal);
    else if (text)
        target = *text;
}

void OverlayReader::choice(const char *key, QString &target, const QString &defaultValue, const QStringList &allowed,
                           const QString &refusal)
{
    if (!has(key))
        return;
    if (isNull(key)) {
        target = defaultValue;
        return;
    }
    const Json &value = m_reader.body().at(key);
    // The match is exact, without trimming or case folding: " days" or "Days" does not match
    // "days".
    const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
    if (!allowed.contains(text))
        m_reader.refuse(refusal);
    else
        target = text;
}

void OverlayReader::whole(const char *key, qint64 &target, const QString &label, qint64 min, qint64 max,
                          const QString &belowMessage, const QString &aboveMessage)
{
    if (!has(key))
        return;
    if (isNull(key)) {
        // Null skips the range check, so 0 is written even where `min` is higher.
        target = 0;
        return;
    }
    const std::optional<qint64> number = integerOf(m_reader.body().at(key));
    if (!number)
        m_reader.refuse(wholeNumberMessage(label));
    else if (*number < min)
        m_reader.refuse(belowMessage);
    else if (*number > max)
        m_reader.refuse(aboveMessage);
    else
        target = *number;
}

void OverlayReader::flag(const char *key, bool &target, const QString &refusal)
{
    if (!has(key))
        return;
    if (isNull(key)) {
        target = false;
        return;
    }
    const std::optional<bool> value = m_reader.flag(key, refusal);
    if (value)
        target = *value;
}

void OverlayReader::container(const char *key, Json &target, Json::value_t type, std::size_t maxItems,
                              const QString &refusal)
{
    if (!has(key))
        return;
    if (isNull(key)) {
        target = type == Json::value_t::array ? Json::array() : Json::object();
        return;
    }
    const Json &value = m_reader.body().at(key);
    // The size is the number of elements of a list or of keys of an object. What the entries hold
    // is not looked at, so callers that need a given shape must check it themselves.
    if (value.type() != type || value.size() > maxItems)
        m_reader.refuse(refusal);
    else
        target = value;
}

} // namespace server
