/*
 * Computes and checks HMAC-SHA256 tags with libsodium. Checking recomputes the tag from key and
 * message through the same function that makes it.
 */
#include "server/auth/hmac_sha256.h"

#include "server/auth/sodium_runtime.h"

#include <sodium.h>

namespace auth {

QByteArray hmacSha256(QByteArrayView key, QByteArrayView message)
{
    ensureSodium();
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char *>(key.data()), size_t(key.size()));
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char *>(message.data()),
                                  quint64(message.size()));
    QByteArray mac(crypto_auth_hmacsha256_BYTES, Qt::Uninitialized);
    crypto_auth_hmacsha256_final(&state, reinterpret_cast<unsigned char *>(mac.data()));
    // The state is derived from the key, so it is wiped before the stack space is reused.
    sodium_memzero(&state, sizeof state);
    return mac;
}

bool hmacSha256Matches(QByteArrayView key, QByteArrayView message, QByteArrayView mac)
{
    // crypto_verify_32 reads exactly 32 bytes from both pointers, so a shorter mac must be turned
    // away before the call.
    if (mac.size() != crypto_auth_hmacsha256_BYTES)
        return false;
    const QByteArray expected = hmacSha256(key, message);
    return crypto_verify_32(reinterpret_cast<const unsigned char *>(expected.constData()),
                            reinterpret_cast<const unsigned char *>(mac.data()))
        == 0;
}

} // namespace auth
