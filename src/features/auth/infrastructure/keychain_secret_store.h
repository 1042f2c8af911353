#pragma once

#include "features/auth/infrastructure/secure_store.h"

// Secrets in the platform keyring (the desktop's secret service, the
// system keychain, or the credential store), under one service name. Never
// falls back to a file in the clear: where no keyring answers, `isAvailable`
// says so and start-up keeps the session in memory instead.
class KeychainSecretStore : public DeviceSecretStore
{
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Orbalend"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    bool persistsAcrossRuns() const override { return true; }

    // Whether a keyring answers at all: a read that finds nothing counts as an
    // answer, a missing or refusing backend does not.
    static QCoro::Task<bool> isAvailable(QString service = QStringLiteral("Orbalend"));

private:
    QString m_service;
};
