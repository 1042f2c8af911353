#pragma once

#include "core/domain/json.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One HTTP request as every handler of orbalend-server sees it, whatever HTTP
// library carries it. Built by the adapter (http_server.cpp); the middleware
// fills in the request id, the path captures and the parsed JSON body.
//
// How a route is registered: see router.h.
namespace server {

enum class Method { Get, Post, Put, Patch, Delete };

// "GET", "POST", …
std::string_view methodName(Method method);
// The method for its upper-case name; none for a method we do not serve.
std::optional<Method> methodFromName(std::string_view name);
// POST, PUT, PATCH and DELETE change something; GET does not.
bool isWrite(Method method);

class Request
{
public:
    using Header = std::pair<std::string, std::string>;

    Request() = default;
    Request(Method method, std::string path, std::string rawQuery, std::vector<Header> headers,
            std::string body, std::string remoteAddress);

    Method method() const { return m_method; }
    // The decoded path without the query ("/v1/payments/…/reverse").
    const std::string &path() const { return m_path; }
    // The query text after "?", still encoded.
    const std::string &rawQuery() const { return m_rawQuery; }
    const std::string &body() const { return m_body; }
    // The peer's IP address (rate limits key on it).
    const std::string &remoteAddress() const { return m_remoteAddress; }

    // First value of a header, names compared case-insensitively.
    std::optional<std::string> header(std::string_view name) const;
    const std::vector<Header> &headers() const { return m_headers; }

    // First value of a query parameter: "+" read as a blank before
    // percent-decoding, as form-encoded queries mean it. A value with a
    // control character or broken UTF-8 throws BadRequest.
    std::optional<std::string> query(std::string_view name) const;

    // The bearer token of "Authorization: Bearer <token>", if any.
    std::optional<std::string> bearerToken() const;

    // The JSON body: an empty body reads as {}. Parsed on first use; text that
    // is no JSON, or nests deeper than 64 levels, throws BadRequest; a key or
    // text with a control character (tab, line feed and carriage return
    // allowed in texts) throws Unprocessable. A body that is JSON but no object is
    // returned as it is (routes that need an object check it).
    const Json &json() const;

    // Values captured by the route pattern's "{name}" segments, in order.
    const std::vector<std::string> &captures() const { return m_captures; }
    // The capture of "{name}"; throws std::out_of_range for an unknown name
    // (a programming fault, never input).
    const std::string &capture(std::string_view name) const;
    void setCaptures(std::vector<std::string> names, std::vector<std::string> values);

    // The id of this request in logs and in the "x-request-id" answer header.
    const std::string &requestId() const { return m_requestId; }
    void setRequestId(std::string id) { m_requestId = std::move(id); }

    // Who the request acts for, as the access log names it (an auth user id);
    // set by the middleware that authenticates the caller.
    const std::string &logUser() const { return m_logUser; }
    void setLogUser(std::string user) const { m_logUser = std::move(user); }

    // A handler that changed who a token speaks for (a membership, the
    // current organisation, a session) says so; the route layer tells the
    // caller cache once the change is committed.
    void noteSessionsChanged() const { m_sessionsChanged = true; }
    bool sessionsChanged() const { return m_sessionsChanged; }

    // Closes the connection without an answer (test fault injection: the
    // client sees a write that may have run). Does nothing when the adapter
    // gave no way to do it.
    void dropConnection() const;
    void setConnectionDropper(std::function<void()> dropper) { m_dropConnection = std::move(dropper); }

private:
    Method m_method = Method::Get;
    std::string m_path;
    std::string m_rawQuery;
    std::vector<Header> m_headers;
    std::string m_body;
    std::string m_remoteAddress;
    std::vector<std::string> m_captureNames;
    std::vector<std::string> m_captures;
    std::string m_requestId;
    mutable std::string m_logUser;
    mutable bool m_sessionsChanged = false;
    std::function<void()> m_dropConnection;
    mutable std::optional<Json> m_json;
};

// Percent-decoding of one query component; with `plusIsSpace`, "+" becomes a
// blank first. Malformed escapes are kept as written.
std::string decodeQueryComponent(std::string_view text, bool plusIsSpace = true);

} // namespace server
