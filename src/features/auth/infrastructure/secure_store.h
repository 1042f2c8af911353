#pragma once

#include "core/domain/errors.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <optional>

// The device's secure storage of texts by key: the platform keyring where one
// can hold them, memory otherwise. The authentication session lives here,
// never in the ordinary preferences store.
class DeviceSecretStore
{
public:
    virtual ~DeviceSecretStore() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Removes the key; a key that is not there is no failure. A platform
    // answer that the item may not be changed by this owner counts as done.
    virtual QCoro::Task<> remove(QString key) = 0;

    // Whether what is written outlives this run. False for the in-memory
    // store that stands in when the platform offers no secure storage.
    virtual bool persistsAcrossRuns() const = 0;
};

// A failure of the platform's secure storage. Its text is the user's; the
// platform's own code, message and details are kept for the one answer that
// removals tolerate.
class SecretStoreFailure : public StateError
{
public:
    SecretStoreFailure(QString code, QString platformMessage, QVariant details = {});

    const QString &code() const { return m_code; }
    const QString &platformMessage() const { return m_platformMessage; }
    const QVariant &details() const { return m_details; }

private:
    QString m_code;
    QString m_platformMessage;
    QVariant m_details;
};

// The keychain's answer for an item that this owner may not change (code
// -25244): the item belongs to an earlier signature of the application and is
// out of its reach, so a removal is as good as done.
bool isInvalidOwnerEdit(const SecretStoreFailure &failure);

// Removes `key` through the store and tolerates the invalid-owner answer once
// more, should a store let it through.
QCoro::Task<> deleteSecret(DeviceSecretStore &store, QString key);
