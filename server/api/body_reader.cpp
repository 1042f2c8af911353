/*
 * Turns a JSON request body into typed values, gathering refusals instead of stopping at the
 * first. An empty result can mean an absent key or a refused value, so check() has to run before a
 * handler relies on what it read. The reader keeps only a reference to the body, which must
 * outlive it. The two functions at the end test form texts by pattern and leave any refusal to
 * their caller.
 */
#include "server/api/body_reader.h"

#include "server/http/http_error.h"
#include "server/http/request_id.h"

#include <QRegularExpression>

namespace server {

BodyReader::BodyReader(const Json &body)
    : m_body(body)
{
    if (!m_body.is_object())
        throw BadRequest("O corpo do pedido deve ser um objecto JSON.");
}

bool BodyReader::has(const std::string &key) const
{
    return m_body.contains(key);
}

bool BodyReader::isNull(const std::string &key) const
{
    return has(key) && m_body.at(key).is_null();
}

std::optional<QString> BodyReader::text(const std::string &key, const QString &wrongType)
{
    if (!has(key) || isNull(key))
        return std::nullopt;
    const Json &value = m_body.at(key);
    if (!value.is_string()) {
        refuse(wrongType);
        return std::nullopt;
    }
    return QString::fromStdString(value.get<std::string>()).trimmed();
}

QString BodyReader::requiredText(const std::string &key, int minLength, int maxLength, const QString &message)
{
    const std::optional<QString> value = text(key, message);
    if (!value) {
        if (!(has(key) && !isNull(key)))   // a wrong type has refused already
            refuse(message);
        return {};
    }
    // The size is taken after trimming, so a text of blanks counts as 0 and fails any minLength of
    // 1 or more.
    if (value->size() < minLength || value->size() > maxLength) {
        refuse(message);
        return {};
    }
    return *value;
}

std::optional<qint64> BodyReader::whole(const std::string &key, const QString &wrongType)
{
    if (!has(key) || isNull(key))
        return std::nullopt;
    const Json &value = m_body.at(key);
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::uint64_t(INT64_MAX))
        return qint64(value.get<std::uint64_t>());
    // A number written with a fraction, such as 5.0, is parsed as floating point and ends here
    // even though its value is whole.
    refuse(wrongType);
    return std::nullopt;
}

std::optional<bool> BodyReader::flag(const std::string &key, const QString &wrongType)
{
    if (!has(key) || isNull(key))
        return std::nullopt;
    const Json &value = m_body.at(key);
    if (!value.is_boolean()) {
        refuse(wrongType);
        return std::nullopt;
    }
    return value.get<bool>();
}

std::optional<QString> BodyReader::uuid(const std::string &key, bool required)
{
    const QString message = QString::fromStdString(key) + u" must be a UUID"_qs;
    if (!has(key) || isNull(key)) {
        if (required)
            refuse(message);
        return std::nullopt;
    }
    const Json &value = m_body.at(key);
    if (!value.is_string() || !isUuidText(value.get<std::string>())) {
        refuse(message);
        return std::nullopt;
    }
    // Lower case gives one spelling per id, so later text comparisons don't depend on how the
    // client wrote it.
    return QString::fromStdString(value.get<std::string>()).toLower();
}

void BodyReader::refuse(const QString &message)
{
    // Fields that share a sentence add it once, so refusalCount() counts distinct sentences, not
    // failed fields.
    if (!m_refusals.contains(message))
        m_refusals << message;
}

void BodyReader::check() const
{
    if (m_refusals.isEmpty())
        return;
    if (m_refusals.size() == 1)
        throw Unprocessable(m_refusals.first().toStdString());
    // With two or more refusals "message" is an array, in the order they were added.
    Json body = Json::object();
    body["message"] = Json::array();
    for (const QString &refusal : m_refusals)
        body["message"].push_back(refusal.toStdString());
    throw HttpError(422, body, m_refusals.join(u' ').toStdString());
}

std::optional<QString> normaliseMozambicanPhone(const QString &text)
{
    QString compact = text;
    compact.remove(u' ').remove(u'-');
    // The prefix is optional and group 2 holds the nine digits: "84 123-4567" is compacted to
    // "841234567" and returned as "+258841234567", the same result as for "258841234567".
    static const QRegularExpression pattern(u"^(\\+?258)?(8[2-7][0-9]{7})$"_qs);
    const QRegularExpressionMatch match = pattern.match(compact);
    if (!match.hasMatch())
        return std::nullopt;
    return u"+258"_qs + match.captured(2);
}

bool isEmailAddress(const QString &text)
{
    static const QRegularExpression pattern(u"^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"_qs);
    return pattern.match(text).hasMatch();
}

} // namespace server
