#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// Where the authentication client keeps its session between runs. The client
// hands over the session as one text and asks for it back at start-up.
class AuthSessionStorage
{
public:
    virtual ~AuthSessionStorage() = default;

    virtual QCoro::Task<> initialize() = 0;
    virtual QCoro::Task<bool> hasAccessToken() = 0;
    // The persisted session text, or nothing.
    virtual QCoro::Task<std::optional<QString>> accessToken() = 0;
    virtual QCoro::Task<> persistSession(QString persistedSession) = 0;
    virtual QCoro::Task<> removePersistedSession() = 0;
};

// Where the authentication client keeps the verifier of a code exchange.
class PkceStorage
{
public:
    virtual ~PkceStorage() = default;

    virtual QCoro::Task<std::optional<QString>> getItem(QString key) = 0;
    virtual QCoro::Task<> setItem(QString key, QString value) = 0;
    virtual QCoro::Task<> removeItem(QString key) = 0;
};
