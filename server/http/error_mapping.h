#pragma once

#include "server/http/answer.h"
#include "server/http/request.h"

#include <exception>

// The one place where failures become answers. An HttpError answers its own
// status and body; anything else answers 500 with a generic sentence and
// leaves a log line keyed by the request id (the exception's text may hold
// SQL or library detail and never reaches the client).
namespace server {

inline constexpr const char *kUnexpectedFailureMessage =
    "Ocorreu um erro inesperado no servidor. Tente novamente mais tarde.";

Answer answerForFailure(const Request &request, std::exception_ptr failure);

} // namespace server
