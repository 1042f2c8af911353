/*
 * Answers with the whole body given at construction, or else wraps the sentence in a new object;
 * withHeader() appends, keeping earlier entries of the same name.
 */
#include "server/http/http_error.h"

namespace server {

Json HttpError::body() const
{
    if (m_body)
        return *m_body;
    Json body = Json::object();
    body["message"] = m_message;
    return body;
}

HttpError &HttpError::withHeader(std::string name, std::string value)
{
    m_headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

} // namespace server
