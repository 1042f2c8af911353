#include "features/auth/domain/password_length.h"

#include <QList>

int passwordLength(const QString &password)
{
    // The server's own count: a surrogate pair is one character, and so is
    // a lone surrogate (read as U+FFFD).
    return int(password.trimmed().toUcs4().size());
}

bool isLongEnoughPassword(const QString &password)
{
    return passwordLength(password) >= kMinimumPasswordLength;
}
