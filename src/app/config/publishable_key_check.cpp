/*
 * Accepts a key by its prefix alone or, when it starts like a token, by decoding its second
 * dot-separated piece as JSON and reading the role there.
 */
#include "app/config/publishable_key_check.h"

#include "core/domain/json.h"

#include <QByteArray>
#include <QList>

namespace {

// The payload of a token, or nothing when any step of reading it fails.
std::optional<Json> tokenPayload(const QString &token)
{
    const QList<QByteArray> pieces = token.toUtf8().split('.');
    if (pieces.size() < 2)
        return std::nullopt;
    QByteArray encoded = pieces.at(1);
    // Base64 writes three bytes as four characters, so a remainder of 1 cannot occur; 2 or 3 are
    // filled up below, 10 characters becoming 12.
    if (encoded.size() % 4 == 1)
        return std::nullopt;
    while (encoded.size() % 4 != 0)
        encoded.append('=');
    // Without the abort flag Qt skips characters outside the alphabet and decodes the rest.
    const auto decoded = QByteArray::fromBase64Encoding(
        encoded, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // The JSON reader refuses malformed UTF-8 inside texts; bytes outside texts
    // are syntax errors anyway.
    Json payload = Json::parse(decoded.decoded.begin(), decoded.decoded.end(), nullptr, false);
    if (payload.is_discarded() || !payload.is_object())
        return std::nullopt;
    return payload;
}

} // namespace

std::optional<QString> publishableKeyProblem(const QString &key)
{
    const bool isToken = key.startsWith(QLatin1String("eyJ"));
    if (!isToken && !key.startsWith(QLatin1String(publishableKeyPrefix)))
        return QStringLiteral("Configure a chave pública do Supabase.");
    if (!isToken)
        return std::nullopt;
    const std::optional<Json> payload = tokenPayload(key);
    if (!payload)
        return QStringLiteral("Chave pública inválida.");
    const auto role = payload->find("role");
    // The type is tested before get, which throws when the role is not a text.
    if (role == payload->end() || !role->is_string() || role->get<std::string>() != "anon")
        return QStringLiteral("Use apenas a chave pública (anon), nunca service_role.");
    return std::nullopt;
}
