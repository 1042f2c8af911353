/*
 * Appends JSON strings and integers to a buffer the caller owns, after whatever it already holds.
 * appendJsonString checks the text with isValidUtf8 and passes good text to appendValidJsonString,
 * which copies plain runs whole and stops only at bytes marked in a table built at compile time.
 * Bad text takes the slower way through Json.
 */
#include "server/api/json_text.h"

#include "core/domain/json.h"

#include <array>
#include <charconv>
#include <cstring>

namespace server {

namespace {

// Bytes that need an escape in a JSON string: the control characters, '"' and '\'.
constexpr auto kEscaped = [] {
    std::array<bool, 256> table{};
    for (int byte = 0; byte < 0x20; ++byte)
        table[std::size_t(byte)] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

constexpr bool needsEscape(unsigned char byte)
{
    return kEscaped[byte];
}

void appendEscaped(std::string &out, unsigned char byte)
{
    static constexpr char hex[] = "0123456789abcdef";
    switch (byte) {
    case '\b': out.append("\\b"); return;
    case '\t': out.append("\\t"); return;
    case '\n': out.append("\\n"); return;
    case '\f': out.append("\\f"); return;
    case '\r': out.append("\\r"); return;
    case '"': out.append("\\\""); return;
    case '\\': out.append("\\\\"); return;
    default:
        out.append("\\u00");
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 0x0f]);
    }
}

} // namespace

// The lead byte fixes the length of a sequence and the range of its second byte, which is where
// overlong forms, surrogates and values above the limit show. Later bytes need only lie in 0x80 to
// 0xbf. Empty text is valid.
bool isValidUtf8(std::string_view text)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Eight ASCII bytes at a time.
        while (size - i >= 8) {
            std::uint64_t word;
            // Copied rather than read through a cast pointer, because the position may not be
            // aligned for a 64-bit word.
            std::memcpy(&word, bytes + i, sizeof word);
            // The mask tests the top bit of all eight bytes. If one is set, `i` stays put and the
            // code below steps through byte by byte or sequence by sequence.
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= size)
            break;
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        // 0xc0 and 0xc1 could only begin overlong forms and 0x80 to 0xbf cannot begin a sequence,
        // so they all end in the last branch.
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            if (lead == 0xe0)
                low = 0xa0;   // overlong
            else if (lead == 0xed)
                high = 0x9f;   // surrogates
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            if (lead == 0xf0)
                low = 0x90;   // overlong
            else if (lead == 0xf4)
                high = 0x8f;   // above U+10FFFF
        } else {
            return false;
        }
        // Must precede the reads below: a three-byte lead with two bytes left would otherwise read
        // past the end.
        if (size - i < length)
            return false;
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xbf)
                return false;
        }
        i += length;
    }
    return true;
}

void appendJsonString(std::string &out, std::string_view text)
{
    if (!isValidUtf8(text)) {
        // Never from our own rows; the library's replacement rules decide.
        out.append(Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace));
        return;
    }
    appendValidJsonString(out, text);
}

void appendValidJsonString(std::string &out, std::string_view text)
{
    out.push_back('"');
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!needsEscape(byte))
            continue;
        out.append(text.data() + plainFrom, i - plainFrom);
        appendEscaped(out, byte);
        // For a"b the quote flushes a, writes the escape and sets this to 2; the append after the
        // loop then writes b.
        plainFrom = i + 1;
    }
    out.append(text.data() + plainFrom, text.size() - plainFrom);
    out.push_back('"');
}

void appendJsonInteger(std::string &out, std::int64_t value)
{
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room and its error code is not read.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, std::size_t(end - digits));
}

} // namespace server
