/*
 * Screens incoming text with checks that answer true or false and leave the refusal to the caller.
 * The depth scan works on raw bytes and has to come first, because the walk over parsed JSON
 * recurses once per level. That walk hands keys and strings to the byte-level check, which decodes
 * UTF-8 itself.
 */
#include "server/http/request_text.h"

namespace server {

bool nestsDeeperThan(std::string_view text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string early, which would make later brackets in it count.
            if (c == '\\')
                ++i;   // the escaped character, whatever it is
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[" passes and a third "[" returns true at once.
            if (++depth > maxDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;   // unbalanced text is the parser's to refuse
        }
    }
    return false;
}

bool isCleanText(std::string_view text, bool allowLineBreaks)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            const bool control = byte < 0x20 || byte == 0x7f;
            if (control && !(allowLineBreaks && (byte == '\t' || byte == '\n' || byte == '\r')))
                return false;
            ++i;
            continue;
        }
        // A multi-byte sequence: its length, its continuation bytes, and no
        // overlong form, surrogate or value beyond U+10FFFF.
        std::size_t length = 0;
        char32_t code = 0;
        // Lead bytes 0xc0 and 0xc1 could only begin overlong forms, so they fall through to the
        // refusal, as stray continuation bytes do.
        if (byte >= 0xc2 && byte <= 0xdf) {
            length = 2;
            code = byte & 0x1f;
        } else if (byte >= 0xe0 && byte <= 0xef) {
            length = 3;
            code = byte & 0x0f;
        } else if (byte >= 0xf0 && byte <= 0xf4) {
            length = 4;
            code = byte & 0x07;
        } else {
            return false;
        }
        // Keeps the loop below from reading past the end when the text stops inside a sequence.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            // Each continuation byte adds six bits: 0xc3 0xa9 starts at 3 and becomes 3 * 64 + 41
            // = 233, U+00E9.
            code = (code << 6) | (next & 0x3f);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10ffff))
            || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

bool hasOnlyCleanTexts(const Json &value)
{
    if (value.is_string())
        return isCleanText(value.get_ref<const std::string &>(), true);
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!isCleanText(it.key(), false) || !hasOnlyCleanTexts(it.value()))
                return false;
        }
        return true;
    }
    if (value.is_array()) {
        for (const Json &item : value) {
            if (!hasOnlyCleanTexts(item))
                return false;
        }
    }
    // Numbers, booleans and null hold no text; an array whose items passed also ends here.
    return true;
}

} // namespace server
