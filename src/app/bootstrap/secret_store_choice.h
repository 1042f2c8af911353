#pragma once

#include "features/auth/infrastructure/keychain_secret_store.h"
#include "features/auth/infrastructure/memory_secret_store.h"

#include <optional>

// Picks, once per run, where the session is kept: the platform keyring when
// one answers, else memory for this run only. Nothing is ever written to a
// file in the clear.
class SecretStoreChoice
{
public:
    QCoro::Task<DeviceSecretStore *> open();

private:
    std::optional<bool> m_keyringAvailable;
    KeychainSecretStore m_keyring;
    MemorySecretStore m_memory;
};
