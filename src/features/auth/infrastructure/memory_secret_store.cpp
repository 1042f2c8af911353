/*
 * Keeps secrets in a map and lets a failure set beforehand stand in for a platform's: each
 * operation checks for it before touching the entries, so a failing write or removal changes
 * nothing.
 */
#include "features/auth/infrastructure/memory_secret_store.h"

void MemorySecretStore::failIfTold() const
{
    if (m_failure)
        throw *m_failure;
}

QCoro::Task<std::optional<QString>> MemorySecretStore::read(QString key)
{
    failIfTold();
    const auto found = m_entries.constFind(key);
    if (found == m_entries.constEnd())
        co_return std::nullopt;
    co_return *found;
}

QCoro::Task<> MemorySecretStore::write(QString key, QString value)
{
    failIfTold();
    m_entries.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecretStore::remove(QString key)
{
    failIfTold();
    m_entries.remove(key);
    co_return;
}
