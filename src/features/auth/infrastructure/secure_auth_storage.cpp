/*
 * Maps the client's session and its code-exchange verifier to one entry each in the device store.
 * Both classes build their key from the scope at construction and hand the work on to the store
 * they refer to. Removals go through deleteSecret instead of the store's own remove, so that the
 * invalid-owner answer is tolerated here too.
 */
#include "features/auth/infrastructure/secure_auth_storage.h"

#include "features/auth/infrastructure/secure_store.h"

SecureAuthStorage::SecureAuthStorage(DeviceSecretStore &store, QString scope)
    : m_store(store), m_key(QStringLiteral("orbalend.") + scope + QStringLiteral(".session"))
{
}

QCoro::Task<> SecureAuthStorage::initialize()
{
    co_return;
}

QCoro::Task<bool> SecureAuthStorage::hasAccessToken()
{
    co_return (co_await m_store.read(m_key)).has_value();
}

QCoro::Task<std::optional<QString>> SecureAuthStorage::accessToken()
{
    // This is the whole text that persistSession wrote, not a bare token.
    return m_store.read(m_key);
}

QCoro::Task<> SecureAuthStorage::persistSession(QString persistedSession)
{
    return m_store.write(m_key, std::move(persistedSession));
}

QCoro::Task<> SecureAuthStorage::removePersistedSession()
{
    return deleteSecret(m_store, m_key);
}

SecurePkceStorage::SecurePkceStorage(DeviceSecretStore &store, QString scope)
    : m_store(store), m_key(scope + QStringLiteral(".pkce.supabase.auth.token-code-verifier"))
{
}

QCoro::Task<std::optional<QString>> SecurePkceStorage::getItem(QString key)
{
    Q_UNUSED(key);
    return m_store.read(m_key);
}

QCoro::Task<> SecurePkceStorage::setItem(QString key, QString value)
{
    Q_UNUSED(key);
    return m_store.write(m_key, std::move(value));
}

QCoro::Task<> SecurePkceStorage::removeItem(QString key)
{
    Q_UNUSED(key);
    return deleteSecret(m_store, m_key);
}
