#pragma once

#include "server/http/answer.h"

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <string>
#include <string_view>

// Between our Answer and what goes on the wire, and the answers the HTTP
// side gives on its own (before any route runs).
namespace server {

using WireResponse = boost::beast::http::response<boost::beast::http::string_body>;

// The path of a request target, without query and fragment, still encoded.
std::string_view rawPathOf(std::string_view target);
// The query after "?", without the fragment, still encoded.
std::string_view rawQueryOf(std::string_view target);

// 404 {"message":"Cannot <METHOD> <path>"}: an unknown route or method.
Answer notFoundAnswer(std::string_view method, std::string_view path);
// 400 for a request the parser could not read.
Answer unreadableRequestAnswer();
// 431 for a request line and headers over the limit.
Answer headTooLargeAnswer();
// 413 with the same body as a route's own limit.
Answer payloadTooLargeAnswer();
// 503 when every handler thread is busy and the queue is full.
Answer busyAnswer();

// Fills `response` from `answer` (its body is moved out), with the request
// id header and the keep-alive decision.
void fillResponse(WireResponse &response, Answer &answer, const std::string &requestId, bool keepAlive);

} // namespace server
