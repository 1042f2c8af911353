/*
 * Builds and checks compact signed tokens. Signing joins the encoded header and payload with a dot
 * and appends the MAC of that text. Checking runs the other way: split at the dots, decode the
 * three segments, test the algorithm, then the signature. The first step that fails sets the
 * failure, and the payload is handed over only after the last one passes.
 */
#include "server/auth/jwt.h"

#include "server/auth/base64url.h"
#include "server/auth/hmac_sha256.h"
#include "server/http/request_text.h"

#include <QList>

namespace auth {

namespace {

std::optional<Json> objectOfSegment(QByteArrayView segment)
{
    const std::optional<QByteArray> bytes = base64UrlDecode(segment);
    // Parsed before the signature is checked: the depth is bounded like any body's.
    if (!bytes || server::nestsDeeperThan(std::string_view(bytes->constData(), std::size_t(bytes->size()))))
        return std::nullopt;
    // With exceptions switched off, broken JSON comes back as a discarded value, which is not an
    // object and so fails the next test.
    Json value = Json::parse(bytes->cbegin(), bytes->cend(), nullptr, false);
    if (!value.is_object())
        return std::nullopt;
    return value;
}

} // namespace

QByteArray signJwt(const Json &payload, QByteArrayView secret)
{
    Q_ASSERT(payload.is_object());
    static const Json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const std::string headerText = header.dump();
    const std::string payloadText = payload.dump();
    QByteArray signingInput = base64UrlEncode(QByteArrayView(headerText.data(), qsizetype(headerText.size())));
    signingInput += '.';
    signingInput += base64UrlEncode(QByteArrayView(payloadText.data(), qsizetype(payloadText.size())));
    const QByteArray signature = hmacSha256(secret, signingInput);
    return signingInput + '.' + base64UrlEncode(signature);
}

JwtCheck verifyJwt(QByteArrayView token, QByteArrayView secret)
{
    JwtCheck check;
    const qsizetype firstDot = token.indexOf('.');
    const qsizetype secondDot = firstDot < 0 ? -1 : token.indexOf('.', firstDot + 1);
    // Refuses an empty header, an empty payload, a missing second dot (-1) and a third dot. In
    // "a.b.c" the dots are at 1 and 3 and pass; in "a..c" they are at 1 and 2, and 2 <= 2 fails.
    // An empty signature gets through here and fails later on its length.
    if (firstDot <= 0 || secondDot <= firstDot + 1 || token.indexOf('.', secondDot + 1) >= 0) {
        check.failure = JwtFailure::Malformed;
        return check;
    }
    const QByteArrayView headerSegment = token.first(firstDot);
    const QByteArrayView payloadSegment = token.sliced(firstDot + 1, secondDot - firstDot - 1);
    const QByteArrayView signatureSegment = token.sliced(secondDot + 1);

    const std::optional<Json> header = objectOfSegment(headerSegment);
    const std::optional<Json> payload = objectOfSegment(payloadSegment);
    const std::optional<QByteArray> signature = base64UrlDecode(signatureSegment);
    if (!header || !payload || !signature) {
        check.failure = JwtFailure::Malformed;
        return check;
    }
    // The algorithm is fixed by this service, never chosen by the token:
    // a token that names "none" or any other algorithm is refused outright.
    const auto alg = header->find("alg");
    if (alg == header->end() || !alg->is_string() || alg->get<std::string>() != "HS256") {
        check.failure = JwtFailure::Algorithm;
        return check;
    }
    // The MAC covers the received text up to the second dot, not JSON written out again, since
    // another key order or spacing would change the bytes.
    const QByteArrayView signingInput = token.first(secondDot);
    if (!hmacSha256Matches(secret, signingInput, *signature)) {
        check.failure = JwtFailure::Signature;
        return check;
    }
    check.payload = *payload;
    return check;
}

} // namespace auth
