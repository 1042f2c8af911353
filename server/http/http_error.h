#pragma once

#include "core/domain/json.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The server's error family. A handler or middleware throws one of these with
// the sentence the user reads (Portuguese, pre-reform spelling); the error
// mapper (error_mapping.h) answers its status with {"message": sentence}.
// Anything else that escapes a handler is a 500 with a generic sentence and
// a log line keyed by the request id; its text never reaches the client.
//
// Routes whose protocol has another error shape (the authentication
// stand-in's {"code", "error_code", "msg"}) pass the whole body instead.
namespace server {

class HttpError : public std::exception
{
public:
    HttpError(int status, std::string message) : m_status(status), m_message(std::move(message)) {}
    // An error whose answer body is `body` exactly.
    HttpError(int status, Json body, std::string logText)
        : m_status(status), m_message(std::move(logText)), m_body(std::move(body)) {}

    int status() const noexcept { return m_status; }
    const std::string &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_message.c_str(); }
    // {"message": message} unless a whole body was given.
    Json body() const;

    // Extra answer headers ("Retry-After" of 503 and 429).
    HttpError &withHeader(std::string name, std::string value);
    const std::vector<std::pair<std::string, std::string>> &headers() const { return m_headers; }

private:
    int m_status;
    std::string m_message;
    std::optional<Json> m_body;
    std::vector<std::pair<std::string, std::string>> m_headers;
};

struct BadRequest : HttpError { explicit BadRequest(std::string m) : HttpError(400, std::move(m)) {} };
struct Unauthenticated : HttpError { explicit Unauthenticated(std::string m = "Sessão inválida ou expirada. Inicie sessão novamente.") : HttpError(401, std::move(m)) {} };
struct Forbidden : HttpError { explicit Forbidden(std::string m = "Não possui permissão para esta operação.") : HttpError(403, std::move(m)) {} };
struct NotFound : HttpError { explicit NotFound(std::string m = "O registo não existe.") : HttpError(404, std::move(m)) {} };
// Only for a stale or missing version, a concurrent state change and a
// cancelled key: the client shows its own sentence for 409.
struct Conflict : HttpError { explicit Conflict(std::string m = "conflict: version") : HttpError(409, std::move(m)) {} };
struct PayloadTooLarge : HttpError { PayloadTooLarge() : HttpError(413, "O pedido é demasiado grande.") {} };
// A refusal whose reason the user must read.
struct Unprocessable : HttpError { explicit Unprocessable(std::string m) : HttpError(422, std::move(m)) {} };
struct TooEarly : HttpError { explicit TooEarly(std::string m = "A operação ainda está a ser processada.") : HttpError(425, std::move(m)) {} };
struct TooManyRequests : HttpError { explicit TooManyRequests(std::string m) : HttpError(429, std::move(m)) {} };
struct ServiceUnavailable : HttpError { explicit ServiceUnavailable(std::string m = "O serviço está temporariamente indisponível.") : HttpError(503, std::move(m)) {} };

} // namespace server
