#include "app/bootstrap/secret_store_choice.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(secretStoreLog, "orbalend.secrets")

QCoro::Task<DeviceSecretStore *> SecretStoreChoice::open()
{
    if (!m_keyringAvailable) {
        const bool available = co_await KeychainSecretStore::isAvailable();
        m_keyringAvailable = available;
        if (!available)
            qCWarning(secretStoreLog) << "No keyring answers: the session is kept in memory for this run only.";
    }
    if (*m_keyringAvailable)
        co_return &m_keyring;
    co_return &m_memory;
}
