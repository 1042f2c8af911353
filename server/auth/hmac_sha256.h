#pragma once

#include <QByteArray>
#include <QByteArrayView>

// HMAC-SHA256 with a key of any length (libsodium's streaming interface, so
// the installation secret need not be exactly 32 bytes).
namespace auth {

QByteArray hmacSha256(QByteArrayView key, QByteArrayView message);

// Compares in constant time; a mac of the wrong length never matches.
bool hmacSha256Matches(QByteArrayView key, QByteArrayView message, QByteArrayView mac);

} // namespace auth
