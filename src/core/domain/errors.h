#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one error vocabulary of the system. Every failure that crosses a
// co_await is one of these; `text()` is its text form, the words a screen
// shows after `feedbackMessage`.
class OrbalendError : public std::exception
{
public:
    explicit OrbalendError(QString message) : m_message(std::move(message)) {}

    const QString &message() const noexcept { return m_message; }
    virtual QString text() const { return m_message; }
    const char *what() const noexcept override;

private:
    QString m_message;
    mutable QByteArray m_what;
};

// What the server (or a local check standing in for it) answered: the user's
// sentence and an HTTP-like status, 0 when there was no answer.
class ApiFailure : public OrbalendError
{
public:
    ApiFailure(QString message, int status = 0) : OrbalendError(std::move(message)), m_status(status) {}
    int status() const noexcept { return m_status; }

private:
    int m_status;
};

// A local store or an object was in a state that does not allow the operation.
class StateError : public OrbalendError
{
public:
    using OrbalendError::OrbalendError;
    QString text() const override { return QStringLiteral("Bad state: ") + message(); }
};

// Text that could not be read as the value it should hold.
class FormatError : public OrbalendError
{
public:
    using OrbalendError::OrbalendError;
    QString text() const override { return QStringLiteral("FormatException: ") + message(); }
};

// A caller passed a value the operation does not accept.
class ArgumentError : public OrbalendError
{
public:
    using OrbalendError::OrbalendError;
    QString text() const override { return QStringLiteral("Invalid argument(s): ") + message(); }
};

// A cache-only read found no copy of this run.
class CacheMiss : public OrbalendError
{
public:
    explicit CacheMiss(QString path) : OrbalendError(std::move(path)) {}
    QString text() const override { return QStringLiteral("CacheMiss: ") + message(); }
};

// The text form of any caught exception: ours give their own, a plain
// std::exception gives "Exception: " + what().
QString errorText(const std::exception &error);
