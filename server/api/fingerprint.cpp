/*
 * Reduces a write to one text that can be compared for equality. The body goes through
 * canonicalJson before it is hashed, so the text has a bounded digest in place of the whole body.
 */
#include "server/api/fingerprint.h"

#include <QCryptographicHash>

#include <nlohmann/json.hpp>

namespace server {

// The dump and second parse move the value into the type with sorted keys: {"b":1,"a":2} becomes
// {"a":2,"b":1}. Array order still counts.
std::string canonicalJson(const Json &value)
{
    // nlohmann::json keeps object keys in a sorted map.
    const nlohmann::json sorted = nlohmann::json::parse(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    return sorted.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

QString requestFingerprint(Method method, const std::string &path, const Json &body)
{
    const std::string canonical = canonicalJson(body);
    const QByteArray digest = QCryptographicHash::hash(QByteArrayView(canonical.data(), qsizetype(canonical.size())),
                                                       QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(methodName(method).data(), qsizetype(methodName(method).size())) + u' '
        + QString::fromStdString(path) + u' ' + QString::fromLatin1(digest);
}

} // namespace server
