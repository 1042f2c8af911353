#include "server/auth/password_hasher.h"

#include "core/domain/errors.h"
#include "server/auth/sodium_runtime.h"

#include <QList>
#include <sodium.h>

namespace auth {

namespace {
constexpr qsizetype kMinimumPasswordLength = 8;
}

QString weakPasswordMessage()
{
    return QStringLiteral("A palavra-passe deve ter pelo menos 8 caracteres.");
}

std::optional<QString> passwordWeakness(const QString &password)
{
    // Characters, not UTF-16 units: "pelo menos 8 caracteres" as a person counts them.
    if (password.trimmed().toUcs4().size() < kMinimumPasswordLength)
        return weakPasswordMessage();
    return std::nullopt;
}

PasswordHasher::Cost PasswordHasher::interactiveCost()
{
    return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

PasswordHasher::Cost PasswordHasher::minimumCost()
{
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

PasswordHasher::PasswordHasher(Cost cost)
    : m_cost(cost)
{
    ensureSodium();
}

QByteArray PasswordHasher::hash(const QString &password) const
{
    QByteArray utf8 = password.toUtf8();
    char text[crypto_pwhash_argon2id_STRBYTES];
    const int status = crypto_pwhash_argon2id_str(text, utf8.constData(), quint64(utf8.size()), m_cost.operations,
                                                  m_cost.memoryBytes);
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (status != 0)
        throw StateError(QStringLiteral("Não foi possível proteger a palavra-passe."));
    return QByteArray(text);
}

bool PasswordHasher::verify(const QString &password, const QByteArray &storedHash) const
{
    // The library reads the stored text up to its terminator; a value that
    // is too long to be a hash (or lacks its prefix) is no hash of ours.
    if (storedHash.size() >= crypto_pwhash_argon2id_STRBYTES
        || !storedHash.startsWith(crypto_pwhash_argon2id_STRPREFIX))
        return false;
    QByteArray utf8 = password.toUtf8();
    const int status = crypto_pwhash_argon2id_str_verify(storedHash.constData(), utf8.constData(),
                                                         quint64(utf8.size()));
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return status == 0;
}

} // namespace auth
