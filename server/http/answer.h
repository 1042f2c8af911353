#pragma once

#include "core/domain/json.h"

#include <string>
#include <utility>
#include <vector>

// What a handler answers. JSON answers always name their charset
// ("application/json; charset=utf-8"); handlers never write error answers
// themselves but throw an HttpError (http_error.h), which the error mapper
// turns into {"message": …}.
namespace server {

class Answer
{
public:
    using Header = std::pair<std::string, std::string>;

    static Answer json(int status, const Json &body);
    static Answer ok(const Json &body) { return json(200, body); }
    static Answer created(const Json &body) { return json(201, body); }
    // JSON already written as text (it must be what json() would write).
    static Answer jsonText(int status, std::string text);
    static Answer noContent();
    // Raw bytes with their own content type (documents, CSV, archives).
    static Answer bytes(int status, std::string body, std::string contentType);
    // A redirect (303 by default) to an absolute address; no body.
    static Answer redirect(std::string location, int status = 303);

    int status() const { return m_status; }
    const std::string &body() const { return m_body; }
    // Moves the body out (the adapter, once the answer is final).
    std::string takeBody() { return std::move(m_body); }
    const std::string &contentType() const { return m_contentType; }
    const std::vector<Header> &headers() const { return m_headers; }

    // Adds (or replaces, names compared case-insensitively) one header.
    Answer &setHeader(std::string name, std::string value);
    // The JSON of the body, for the idempotency store; null for non-JSON.
    Json jsonBody() const;
    bool isJson() const;

private:
    int m_status = 200;
    std::string m_body;
    std::string m_contentType;
    std::vector<Header> m_headers;
};

inline constexpr const char *kJsonContentType = "application/json; charset=utf-8";

} // namespace server
