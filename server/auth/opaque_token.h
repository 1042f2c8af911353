#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Random bearer secrets that carry no meaning (refresh tokens, one-time link
// tokens) and the digests under which they are stored, so that a copy of
// the database gives nobody a usable token.
namespace auth {

// 32 random bytes (256 bits) in base64url: 43 url-safe characters.
QByteArray newOpaqueToken();

// Lower-case hex SHA-256 of the token's bytes.
QByteArray tokenDigest(QByteArrayView token);

// A fresh random secret for signing tokens (64 bytes, base64url text).
QByteArray newSigningSecret();

} // namespace auth
