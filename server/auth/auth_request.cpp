/*
 * Turns the raw parts of an "/auth/v1" request into checked values and answers refusals as
 * HttpErrors in the protocol's own shape. Most helpers throw instead of returning a status, so a
 * handler can use what it gets back directly. A handler that needs the caller first takes the
 * token from requireBearer(), which touches no database, and then hands it to requireCaller()
 * inside an open transaction.
 */
#include "server/auth/auth_request.h"

#include "server/auth/access_token.h"
#include "server/auth/auth_answers.h"
#include "server/http/request_text.h"

namespace auth {

server::HttpError authError(int status, const char *errorCode, const QString &message)
{
    // The code is passed twice: once for the JSON answer and once to the HttpError itself.
    return server::HttpError(status, errorAnswer(status, errorCode, message), errorCode);
}

void requireApiKey(const server::Request &request, const AuthStore &store)
{
    const std::optional<std::string> presented = request.header("apikey");
    // A missing header is tested first because an empty optional must not be dereferenced. Missing
    // and wrong keys get the same answer.
    if (!presented || !isPublishableKey(QByteArrayView(*presented), store.settings().publishableKey))
        throw authError(401, "no_api_key", QStringLiteral("Invalid API key"));
}

Json bodyObject(const server::Request &request)
{
    // The same parsing as every other route (depth, control characters),
    // answered in this protocol's error shape.
    const Json *body = nullptr;
    try {
        // Keeping the address lets the parsed body be used after the try block without a copy.
        body = &request.json();
    } catch (const server::HttpError &refusal) {
        // A 422 keeps its status and message, a body nested too deeply keeps its message under
        // 400, and any other refusal gets the fixed text below.
        if (refusal.status() == 422)
            throw authError(422, "validation_failed", QString::fromStdString(refusal.message()));
        if (refusal.message() == server::kTooDeepMessage)
            throw authError(400, "bad_json", QString::fromStdString(refusal.message()));
        throw authError(400, "bad_json", QStringLiteral("Could not parse request body as JSON"));
    }
    if (!body->is_object())
        throw authError(400, "bad_json", QStringLiteral("Could not parse request body as JSON"));
    return *body;
}

std::optional<QString> textField(const Json &body, const char *key)
{
    const auto it = body.find(key);
    // The type is checked before get<std::string>(), which would throw for a number or null.
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

QString queryText(const server::Request &request, std::string_view name)
{
    try {
        return QString::fromStdString(request.query(name).value_or(std::string()));
    } catch (const server::HttpError &refusal) {
        // Whatever status the refusal had, the client sees 400 with the original message.
        throw authError(400, "validation_failed", QString::fromStdString(refusal.message()));
    }
}

QByteArray requireBearer(const server::Request &request)
{
    const std::optional<std::string> token = request.bearerToken();
    if (!token)
        throw authError(401, "no_authorization", QStringLiteral("This endpoint requires a Bearer token"));
    return QByteArray::fromStdString(*token);
}

AccessIdentity requireCaller(server::Transaction &tx, const AuthStore &store, QByteArrayView token)
{
    std::optional<AccessIdentity> caller = store.sessions.verifyAccessToken(tx, token);
    // A bad signature, an expired token and a revoked session all end here, so the answer does not
    // tell them apart.
    if (!caller)
        throw authError(401, "bad_jwt", QStringLiteral("Invalid JWT: unable to verify the token or the session has ended"));
    return std::move(*caller);
}

} // namespace auth
