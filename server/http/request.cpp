/*
 * Gives handlers a read view of one request and decodes its parts only when asked. Header and
 * query lookups scan the stored text on each call and return copies, while the JSON body is parsed
 * once and kept. The token lookup builds on the header lookup, and malformed input leaves as an
 * exception rather than an error code. Captures have to be set before they can be read by name.
 */
#include "server/http/request.h"

#include "server/http/http_error.h"
#include "server/http/request_text.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace server {

namespace {

// The size test comes first because std::equal reads as many characters of b as a has.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, so bytes above 0x7f have to pass
               // through unsigned char.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Returns 0 to 15, or -1 for anything else; the decoder tests both digits for -1 before combining
// them.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string_view methodName(Method method)
{
    switch (method) {
    case Method::Get: return "GET";
    case Method::Post: return "POST";
    case Method::Put: return "PUT";
    case Method::Patch: return "PATCH";
    case Method::Delete: return "DELETE";
    }
    return "GET";
}

std::optional<Method> methodFromName(std::string_view name)
{
    if (name == "GET") return Method::Get;
    if (name == "POST") return Method::Post;
    if (name == "PUT") return Method::Put;
    if (name == "PATCH") return Method::Patch;
    if (name == "DELETE") return Method::Delete;
    return std::nullopt;
}

bool isWrite(Method method)
{
    // A method added to the enum counts as a write until it is excluded here.
    return method != Method::Get;
}

std::string decodeQueryComponent(std::string_view text, bool plusIsSpace)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsSpace) {
            decoded.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // For "%2F" this gives 2 * 16 + 15 = 47, the character "/". An escape cut short, as in
            // "a%4", fails the length test above and is copied unchanged.
            decoded.push_back(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            decoded.push_back(c);
        }
    }
    return decoded;
}

Request::Request(Method method, std::string path, std::string rawQuery, std::vector<Header> headers,
                 std::string body, std::string remoteAddress)
    : m_method(method)
    , m_path(std::move(path))
    , m_rawQuery(std::move(rawQuery))
    , m_headers(std::move(headers))
    , m_body(std::move(body))
    , m_remoteAddress(std::move(remoteAddress))
{
}

std::optional<std::string> Request::header(std::string_view name) const
{
    for (const auto &[key, value] : m_headers) {
        if (equalsIgnoringCase(key, name))
            return value;
    }
    return std::nullopt;
}

std::optional<std::string> Request::query(std::string_view name) const
{
    std::string_view rest = m_rawQuery;
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        const std::string key = decodeQueryComponent(pair.substr(0, eq));
        // The key is compared after decoding, so "a%62=1" answers for "ab".
        if (key != name)
            continue;
        // Only the first "=" separates: "k=a=b" yields "a=b". A bare "k" yields an empty string,
        // which differs from the nullopt of a missing parameter.
        std::string value = eq == std::string_view::npos ? std::string{} : decodeQueryComponent(pair.substr(eq + 1));
        // Read values go on to SQL and logs: no control character, no broken UTF-8.
        if (!isCleanText(value, false))
            throw BadRequest(kForbiddenAddressMessage);
        return value;
    }
    return std::nullopt;
}

std::optional<std::string> Request::bearerToken() const
{
    const std::optional<std::string> authorization = header("Authorization");
    // Seven is the length of "Bearer " with its blank, so a header no longer than that holds no
    // token.
    if (!authorization || authorization->size() <= 7 || !equalsIgnoringCase(std::string_view(*authorization).substr(0, 7), "Bearer "))
        return std::nullopt;
    std::string token = authorization->substr(7);
    // Extra blanks on either side of the token are dropped, and a value of blanks alone counts as
    // no token.
    const auto first = token.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    token.erase(0, first);
    while (!token.empty() && token.back() == ' ')
        token.pop_back();
    return token;
}

const Json &Request::json() const
{
    if (!m_json) {
        const bool blank = m_body.find_first_not_of(" \t\r\n") == std::string::npos;
        if (blank) {
            m_json = Json::object();
        } else {
            if (nestsDeeperThan(m_body))
                throw BadRequest(kTooDeepMessage);
            // With exceptions switched off, the parser reports bad text as a discarded value,
            // tested next.
            Json parsed = Json::parse(m_body, nullptr, false);
            if (parsed.is_discarded())
                throw BadRequest("O corpo do pedido não é JSON válido.");
            if (!hasOnlyCleanTexts(parsed))
                throw Unprocessable(kForbiddenCharactersMessage);
            // Stored only after the checks have passed, so a refused body is examined and refused
            // again on the next call.
            m_json = std::move(parsed);
        }
    }
    return *m_json;
}

const std::string &Request::capture(std::string_view name) const
{
    // Names and values pair up by index; the double bound keeps the scan inside the shorter list.
    for (std::size_t i = 0; i < m_captureNames.size() && i < m_captures.size(); ++i) {
        if (m_captureNames[i] == name)
            return m_captures[i];
    }
    throw std::out_of_range("no such path capture");
}

void Request::setCaptures(std::vector<std::string> names, std::vector<std::string> values)
{
    m_captureNames = std::move(names);
    m_captures = std::move(values);
}

void Request::dropConnection() const
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (m_dropConnection)
        m_dropConnection();
}

} // namespace server
