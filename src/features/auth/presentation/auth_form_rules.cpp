/*
 * Checks form input, one rule set per form, and returns the message to show or nothing when the
 * value passes. The functions keep no state between calls and do not change their input, so a form
 * can run them in any order and as often as it likes. Trimming is done only for the test, and
 * callers still hold the text as typed.
 */
#include "features/auth/presentation/auth_form_rules.h"

#include "features/auth/domain/password_length.h"

#include <QRegularExpression>

namespace auth_form_rules {

std::optional<QString> signInEmail(const QString &email)
{
    // Any text with an "@" passes, even "@" alone.
    if (!email.contains(u'@'))
        return QStringLiteral("Indique um email válido.");
    return std::nullopt;
}

std::optional<QString> signInPassword(const QString &password)
{
    if (password.isEmpty())
        return QStringLiteral("Indique a sua palavra-passe.");
    return std::nullopt;
}

bool isRecoveryAddress(const QString &email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    return pattern.match(email.trimmed()).hasMatch();
}

std::optional<QString> fullName(const QString &name)
{
    // Outer blanks do not count: "  Jo " trims to two characters and fails here, yet would pass
    // institutionName().
    if (name.trimmed().size() < 3)
        return QStringLiteral("Indique o nome completo.");
    return std::nullopt;
}

std::optional<QString> institutionName(const QString &name)
{
    if (name.trimmed().size() < 2)
        return QStringLiteral("Indique o nome da instituição.");
    return std::nullopt;
}

std::optional<QString> firstUserEmail(const QString &email)
{
    return signInEmail(email);
}

std::optional<QString> firstUserPassword(const QString &password)
{
    if (!isLongEnoughPassword(password))
        return QStringLiteral("A palavra-passe deve ter pelo menos 8 caracteres.");
    return std::nullopt;
}

std::optional<QString> firstUserConfirmation(const QString &password, const QString &confirmation)
{
    // Compared exactly as typed, with no trimming, so a trailing blank in one field is a mismatch.
    if (confirmation != password)
        return QStringLiteral("As palavras-passe devem coincidir.");
    return std::nullopt;
}

std::optional<QString> setupPassword(const QString &password)
{
    if (!isLongEnoughPassword(password))
        return QStringLiteral("Utilize pelo menos 8 caracteres.");
    return std::nullopt;
}

std::optional<QString> setupConfirmation(const QString &password, const QString &confirmation)
{
    if (confirmation != password)
        return QStringLiteral("As palavras-passe não coincidem.");
    return std::nullopt;
}

std::optional<QString> currentPassword(const QString &password)
{
    if (password.isEmpty())
        return QStringLiteral("Indique a palavra-passe actual.");
    return std::nullopt;
}

std::optional<QString> changedPassword(const QString &current, const QString &password)
{
    // Length comes first: if both values are "abc", the message is about length, not about being
    // the same.
    if (!isLongEnoughPassword(password))
        return QStringLiteral("Use pelo menos 8 caracteres.");
    if (password == current)
        return QStringLiteral("A nova palavra-passe deve ser diferente da actual.");
    return std::nullopt;
}

std::optional<QString> changedConfirmation(const QString &password, const QString &confirmation)
{
    if (confirmation != password)
        return QStringLiteral("As palavras-passe não coincidem.");
    return std::nullopt;
}

} // namespace auth_form_rules
