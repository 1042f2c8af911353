/*
 * Builds HTTP answers: the static functions fill in status, body and content type as far as their
 * kind needs, and setHeader adds or replaces further headers. The JSON content type doubles as the
 * mark by which jsonBody() decides whether the body may be parsed back.
 */
#include "server/http/answer.h"

#include <algorithm>
#include <cctype>

namespace server {

namespace {

bool sameName(const std::string &a, const std::string &b)
{
    // Sizes are compared first, as std::equal with three iterators would read past a shorter
    // second name. The casts are needed because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

Answer Answer::json(int status, const Json &body)
{
    Answer answer;
    answer.m_status = status;
    // Invalid UTF-8 never comes from our own data; replacing it keeps one bad
    // byte from turning an answer into a 500.
    answer.m_body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    answer.m_contentType = kJsonContentType;
    return answer;
}

Answer Answer::jsonText(int status, std::string text)
{
    Answer answer;
    answer.m_status = status;
    answer.m_body = std::move(text);
    answer.m_contentType = kJsonContentType;
    return answer;
}

Answer Answer::noContent()
{
    Answer answer;
    answer.m_status = 204;
    return answer;
}

Answer Answer::bytes(int status, std::string body, std::string contentType)
{
    Answer answer;
    answer.m_status = status;
    answer.m_body = std::move(body);
    answer.m_contentType = std::move(contentType);
    return answer;
}

Answer Answer::redirect(std::string location, int status)
{
    Answer answer;
    answer.m_status = status;
    answer.setHeader("Location", std::move(location));
    return answer;
}

Answer &Answer::setHeader(std::string name, std::string value)
{
    // Names match without regard to case, so setting "location" after "Location" replaces the
    // value and keeps the first spelling.
    for (auto &header : m_headers) {
        if (sameName(header.first, name)) {
            header.second = std::move(value);
            return *this;
        }
    }
    m_headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

bool Answer::isJson() const
{
    return m_contentType == kJsonContentType;
}

Json Answer::jsonBody() const
{
    // Null stands alike for an answer that is not JSON, an empty body and a body that does not
    // parse.
    if (!isJson() || m_body.empty())
        return Json();
    Json parsed = Json::parse(m_body, nullptr, false);
    return parsed.is_discarded() ? Json() : parsed;
}

} // namespace server
