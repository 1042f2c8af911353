/*
 * Converts between raw bytes and unpadded base64url text. Encoding is left to Qt, while decoding
 * maps each character through sextetOf and regroups the six-bit values into bytes.
 */
#include "server/auth/base64url.h"

namespace auth {

namespace {

int sextetOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '-')
        return 62;
    if (c == '_')
        return 63;
    return -1;
}

} // namespace

QByteArray base64UrlEncode(QByteArrayView bytes)
{
    return QByteArray(bytes.data(), bytes.size())
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::optional<QByteArray> base64UrlDecode(QByteArrayView text)
{
    // A remainder of one character cannot carry a whole byte.
    if (text.size() % 4 == 1)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(text.size() * 3 / 4);
    // The buffer is never cleared: old bits shift out at the top and the mask drops those already
    // written. "TWE" gives 19, 22, 4: 0x4D is written after the second character, 0x61 after the
    // third, leaving two zero bits.
    quint32 buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const int sextet = sextetOf(c);
        if (sextet < 0)
            return std::nullopt;
        buffer = (buffer << 6) | quint32(sextet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.append(char((buffer >> bits) & 0xFF));
        }
    }
    // Left-over bits must be zero: otherwise two texts would decode alike.
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0)
        return std::nullopt;
    return bytes;
}

} // namespace auth
