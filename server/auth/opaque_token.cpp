/*
 * Produces random secrets as base64url text and hashes tokens for storage. Both generators draw
 * from randomBytes and wipe the raw bytes once they are encoded.
 */
#include "server/auth/opaque_token.h"

#include "server/auth/base64url.h"
#include "server/auth/sodium_runtime.h"

#include <sodium.h>

namespace auth {

namespace {

QByteArray randomBytes(qsizetype count)
{
    ensureSodium();
    // Left uninitialised because randombytes_buf overwrites every byte.
    QByteArray bytes(count, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return bytes;
}

} // namespace

QByteArray newOpaqueToken()
{
    QByteArray bytes = randomBytes(32);
    const QByteArray token = base64UrlEncode(bytes);
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return token;
}

QByteArray tokenDigest(QByteArrayView token)
{
    ensureSodium();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char *>(token.data()), quint64(token.size()));
    // The 32-byte digest becomes 64 hex characters.
    return QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex();
}

QByteArray newSigningSecret()
{
    // 64 bytes encode to 86 characters without padding.
    QByteArray bytes = randomBytes(64);
    const QByteArray secret = base64UrlEncode(bytes);
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return secret;
}

} // namespace auth
