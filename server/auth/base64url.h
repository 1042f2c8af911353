#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// Base64url without padding, the encoding of JWT segments and of the opaque
// tokens this service hands out.
namespace auth {

QByteArray base64UrlEncode(QByteArrayView bytes);

// Strict: only the url-safe alphabet, no padding, no blanks, and no trailing
// bits set beyond the last whole byte, so one token has exactly one spelling.
// Anything else gives nothing.
std::optional<QByteArray> base64UrlDecode(QByteArrayView text);

} // namespace auth
