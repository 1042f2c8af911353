#pragma once

#include "core/domain/json.h"
#include "server/auth/auth_routes.h"
#include "server/auth/auth_sessions.h"
#include "server/http/http_error.h"
#include "server/http/request.h"

#include <QString>

// What the "/auth/v1" handlers share: the protocol's error shape, the
// "apikey" check, the JSON body and the caller behind a bearer token.
namespace auth {

// An error answered as {"code": status, "error_code": code, "msg": message}.
server::HttpError authError(int status, const char *errorCode, const QString &message);

// 401 no_api_key unless the request carries the installation's key.
void requireApiKey(const server::Request &request, const AuthStore &store);

// The body as a JSON object: empty reads as {}; anything else that is no
// object is 400 bad_json.
Json bodyObject(const server::Request &request);

// The text under `key`, nothing when absent or not a text.
std::optional<QString> textField(const Json &body, const char *key);

// The query parameter as text ("" when absent).
QString queryText(const server::Request &request, std::string_view name);

// The bearer token, or 401 no_authorization when there is none.
QByteArray requireBearer(const server::Request &request);

// The caller behind the bearer token, verified in `tx`; 401 bad_jwt when
// the token is not (or no longer) valid.
AccessIdentity requireCaller(server::Transaction &tx, const AuthStore &store, QByteArrayView token);

} // namespace auth
