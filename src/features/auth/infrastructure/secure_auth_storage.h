#pragma once

#include "features/auth/infrastructure/auth_client_storage.h"

class DeviceSecretStore;

// The authentication client's session, kept in the device's secure store
// under "orbalend.<scope>.session" so that two builds pointed at different
// backends never share a session.
class SecureAuthStorage : public AuthSessionStorage
{
public:
    // `store` is not owned.
    SecureAuthStorage(DeviceSecretStore &store, QString scope);

    QCoro::Task<> initialize() override;
    QCoro::Task<bool> hasAccessToken() override;
    QCoro::Task<std::optional<QString>> accessToken() override;
    QCoro::Task<> persistSession(QString persistedSession) override;
    QCoro::Task<> removePersistedSession() override;

    const QString &key() const { return m_key; }

private:
    DeviceSecretStore &m_store;
    QString m_key;
};

// The code-exchange verifier in the secure store, under one key per scope
// whatever key the client names.
class SecurePkceStorage : public PkceStorage
{
public:
    // `store` is not owned.
    SecurePkceStorage(DeviceSecretStore &store, QString scope);

    QCoro::Task<std::optional<QString>> getItem(QString key) override;
    QCoro::Task<> setItem(QString key, QString value) override;
    QCoro::Task<> removeItem(QString key) override;

    const QString &key() const { return m_key; }

private:
    DeviceSecretStore &m_store;
    QString m_key;
};
