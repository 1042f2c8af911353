#pragma once

#include "core/domain/errors.h"

#include <QString>
#include <optional>

// A refusal of the authentication service: its own message (or a word of
// ours when it gave none) and its HTTP status as text. The gateway turns
// every one of these into the ApiFailure the user reads; failures without an
// answer are ApiFailures with status 0 from the start and never take this form.
class AuthServiceError : public OrbalendError
{
public:
    AuthServiceError(QString message, std::optional<QString> statusCode, QString errorCode = {})
        : OrbalendError(std::move(message)), m_statusCode(std::move(statusCode)), m_errorCode(std::move(errorCode))
    {
    }

    const std::optional<QString> &statusCode() const { return m_statusCode; }
    // The service's own code, such as "invalid_grant"; may be empty.
    const QString &errorCode() const { return m_errorCode; }

    // The status read as a whole number, or nothing when absent or not one.
    std::optional<int> statusNumber() const
    {
        if (!m_statusCode)
            return std::nullopt;
        bool ok = false;
        const int number = m_statusCode->trimmed().toInt(&ok);
        return ok ? std::optional<int>(number) : std::nullopt;
    }

private:
    std::optional<QString> m_statusCode;
    QString m_errorCode;
};
