/*
 * Splits request targets into path and query, builds the answers given before a route runs, and
 * turns an Answer into the Beast response that is sent. Apart from the 404, those answers take
 * their body from the HTTP error types, so their JSON has the shape of an error thrown by a route.
 */
#include "server/http/wire_format.h"

#include "server/http/error_mapping.h"
#include "server/http/http_error.h"

namespace server {

namespace http = boost::beast::http;

std::string_view rawPathOf(std::string_view target)
{
    // Without either mark the search gives npos, and substr then keeps the whole target.
    return target.substr(0, target.find_first_of("?#"));
}

std::string_view rawQueryOf(std::string_view target)
{
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos)
        return {};
    // For "/a?x=1#f" the marks stand at 2 and 6, so 3 characters are kept: "x=1".
    const std::size_t hash = target.find('#', question);
    return target.substr(question + 1, hash == std::string_view::npos ? std::string_view::npos : hash - question - 1);
}

Answer notFoundAnswer(std::string_view method, std::string_view path)
{
    Json body = Json::object();
    std::string message = "Cannot ";
    message.append(method).append(" ").append(path);
    body["message"] = std::move(message);
    return Answer::json(404, body);
}

Answer unreadableRequestAnswer()
{
    return Answer::json(400, HttpError(400, "O pedido não é válido.").body());
}

Answer headTooLargeAnswer()
{
    return Answer::json(431, HttpError(431, "O cabeçalho do pedido é demasiado grande.").body());
}

Answer payloadTooLargeAnswer()
{
    return Answer::json(413, PayloadTooLarge().body());
}

Answer busyAnswer()
{
    const ServiceUnavailable busy;
    return Answer::json(busy.status(), busy.body()).setHeader("Retry-After", "1");
}

void fillResponse(WireResponse &response, Answer &answer, const std::string &requestId, bool keepAlive)
{
    // A fresh message drops whatever headers and body the object held before; 11 is HTTP/1.1.
    response = WireResponse(http::status(answer.status()), 11);
    for (const auto &[name, value] : answer.headers())
        response.set(name, value);
    // Set after the answer's own headers, so it replaces one of the same name.
    response.set("x-request-id", requestId);
    if (!answer.contentType().empty())
        response.set(http::field::content_type, answer.contentType());
    // The body must be in place before prepare_payload, which derives Content-Length from it.
    response.body() = answer.takeBody();
    response.keep_alive(keepAlive);
    const int status = answer.status();
    // No length at all on answers that can have no body.
    if (status == 204 || status == 304 || (status >= 100 && status < 200))
        response.body().clear();
    else
        response.prepare_payload();
}

} // namespace server
