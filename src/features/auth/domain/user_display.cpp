/*
 * Turns raw user fields into text for the screen, with a fallback for blank input so that a label
 * is never empty.
 */
#include "features/auth/domain/user_display.h"

#include <QRegularExpression>
#include <QStringList>

QString displayRole(const QString &role)
{
    // Matching ignores case and outer blanks, and takes both codes and Portuguese names: " Gestor
    // " becomes "Gestor de Crédito".
    const QString code = role.trimmed().toLower();
    if (code.isEmpty())
        return QStringLiteral("Operador de Crédito");
    if (code == u"manager" || code == u"gestor" || code == u"gestor de crédito")
        return QStringLiteral("Gestor de Crédito");
    if (code == u"analyst" || code == u"analista" || code == u"avalista" || code == u"avalista de crédito")
        return QStringLiteral("Avalista de Crédito");
    if (code == u"operator" || code == u"operador" || code == u"operador de crédito")
        return QStringLiteral("Operador de Crédito");
    // An unrecognised role is shown as given, with its own capitals, only trimmed.
    return role.trimmed();
}

// Uses the first and last words only: "Ana Maria Silva" gives "AS", "Ana" gives "A".
QString initials(const QString &name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("OB");
    // A first character outside the basic plane is two UTF-16 units; keep it whole.
    const auto firstCharacter = [](const QString &word) {
        // The size check keeps a lone high surrogate to one unit.
        const int length = word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1;
        return word.left(length).toUpper();
    };
    if (words.size() == 1)
        return firstCharacter(words.first());
    return firstCharacter(words.first()) + firstCharacter(words.last());
}

QString displayUserName(const QString &name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Utilizador") : trimmed;
}
