/*
 * Asks once whether a keyring answers, caches the reply, and from then on returns a pointer to one
 * of two member stores. The pointer is therefore valid only as long as this object lives.
 */
#include "app/bootstrap/secret_store_choice.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(secretStoreLog, "orbalend.secrets")

QCoro::Task<DeviceSecretStore *> SecretStoreChoice::open()
{
    if (!m_keyringAvailable) {
        // Named: a default argument would be a temporary made inside the co_await.
        const QString service = QStringLiteral("Orbalend");
        const bool available = co_await KeychainSecretStore::isAvailable(service);
        m_keyringAvailable = available;
        if (!available)
            qCWarning(secretStoreLog) << "No keyring answers: the session is kept in memory for this run only.";
    }
    if (*m_keyringAvailable)
        co_return &m_keyring;
    co_return &m_memory;
}
