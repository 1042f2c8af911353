/*
 * Sorts a captured failure by its type. An HttpError keeps its status, body and extra headers,
 * while anything else goes through unexpected(), which logs the kind of failure and answers a
 * fixed 500.
 */
#include "server/http/error_mapping.h"

#include "server/http/http_error.h"
#include "server/http/server_log.h"

#include <string>

namespace server {

namespace {

Answer unexpected(const Request &request, const std::string &kind)
{
    logLine(request.requestId() + " " + std::string(methodName(request.method())) + " " + request.path()
            + " failed: " + kind);
    Json body = Json::object();
    body["message"] = kUnexpectedFailureMessage;
    return Answer::json(500, body);
}

} // namespace

Answer answerForFailure(const Request &request, std::exception_ptr failure)
{
    try {
        // Rethrowing recovers the type behind the pointer. HttpError has to be caught before its
        // base std::exception, or a deliberate 4xx refusal would end as a 500.
        std::rethrow_exception(failure);
    } catch (const HttpError &error) {
        Answer answer = Answer::json(error.status(), error.body());
        for (const auto &[name, value] : error.headers())
            answer.setHeader(name, value);
        return answer;
    } catch (const std::exception &error) {
        return unexpected(request, failureKind(error));
    } catch (...) {
        return unexpected(request, "unknown exception");
    }
}

} // namespace server
