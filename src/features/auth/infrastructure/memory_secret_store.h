#pragma once

#include "features/auth/infrastructure/secure_store.h"

#include <QMap>

// Secrets held in memory for this run only: the stand-in when the platform
// offers no secure storage (nothing is then written in the clear), and the
// store of tests, which can make it fail like a platform would.
class MemorySecretStore : public DeviceSecretStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    bool persistsAcrossRuns() const override { return false; }

    // While set, every operation fails with this platform failure.
    void failWith(std::optional<SecretStoreFailure> failure) { m_failure = std::move(failure); }

    const QMap<QString, QString> &entries() const { return m_entries; }

private:
    void failIfTold() const;

    QMap<QString, QString> m_entries;
    std::optional<SecretStoreFailure> m_failure;
};
