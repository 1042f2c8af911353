/*
 * Recognises the one keychain refusal that removals may ignore, and lets deleteSecret swallow it
 * while other failures go on to the caller.
 */
#include "features/auth/infrastructure/secure_store.h"

namespace {

const QString invalidOwnerCode = QStringLiteral("-25244");

} // namespace

SecretStoreFailure::SecretStoreFailure(QString code, QString platformMessage, QVariant details)
    : StateError(QStringLiteral("Não foi possível aceder ao armazenamento seguro.")),
      m_code(std::move(code)), m_platformMessage(std::move(platformMessage)), m_details(std::move(details))
{
}

bool isInvalidOwnerEdit(const SecretStoreFailure &failure)
{
    if (failure.code() == invalidOwnerCode)
        return true;
    // The code may also stand inside the message: a text containing "Code: -25244" matches even
    // when code() holds something else.
    if (failure.platformMessage().contains(QStringLiteral("Code: ") + invalidOwnerCode))
        return true;
    const QVariant &details = failure.details();
    switch (details.typeId()) {
    case QMetaType::QString:
        return details.toString() == invalidOwnerCode;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        // Numbers are compared as doubles, so an int, a 64-bit integer and a floating -25244 match
        // alike. A failure without details takes the default branch.
        return details.toDouble() == -25244.0;
    default:
        break;
    }
    return false;
}

QCoro::Task<> deleteSecret(DeviceSecretStore &store, QString key)
{
    try {
        co_await store.remove(key);
    } catch (const SecretStoreFailure &failure) {
        if (!isInvalidOwnerEdit(failure))
            throw;
    }
}
