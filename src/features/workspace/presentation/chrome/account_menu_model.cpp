/*
 * Turns a profile map into what the account menu shows: a header of four texts and a list of
 * entries. Nothing is kept between calls except a compiled pattern for splitting names. The header
 * takes its initials and role from the two helpers before it, and the sign-out entry is built
 * apart from the list.
 */
#include "features/workspace/presentation/chrome/account_menu_model.h"

#include "core/domain/json_reading.h"
#include "features/auth/domain/user_profile.h"
#include "features/workspace/domain/role_labels.h"

#include <QRegularExpression>

QString accountInitials(const QString &name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("U");
    QString initials;
    // Takes two words at most: "  ana   maria sousa " splits into ana, maria and sousa and gives
    // "AM", while "ana" gives "A".
    for (const QString &word : words.mid(0, 2))
        initials += word.left(1).toUpper();
    return initials;
}

QString profileRoleLabel(const Json &profile)
{
    const QString role = UserProfile(profile).role();
    if (role.isEmpty())
        return QStringLiteral("Operador");
    const QString label = roleLabel(role);
    // An empty label means that the role has none, so the received text stands in for a blank
    // line.
    return label.isEmpty() ? role : label;
}

AccountMenuHeader accountMenuHeader(const Json &profile)
{
    const QString name = readText(profile, "name");
    // The values are positional and must keep the field order of AccountMenuHeader.
    return AccountMenuHeader{
        accountInitials(name),
        name.isEmpty() ? QStringLiteral("Utilizador") : name,
        readText(profile, "email", QStringLiteral("Acesso autenticado")),
        profileRoleLabel(profile),
    };
}

QList<ProfileMenuAction> accountMenuActions(const Json &profile)
{
    QList<ProfileMenuAction> actions;
    actions.append({QStringLiteral("profile"), QStringLiteral("Ver perfil"),
                    QStringLiteral("Dados pessoais e segurança")});
    if (!UserProfile(profile).isGuest()) {
        actions.append({QStringLiteral("password"), QStringLiteral("Alterar palavra-passe"),
                        QStringLiteral("Definir uma nova palavra-passe")});
    }
    actions.append({QStringLiteral("organization"), QStringLiteral("Mudar organização"),
                    QStringLiteral("Trocar o espaço de trabalho")});
    actions.append({QStringLiteral("settings"), QStringLiteral("Definições gerais"),
                    QStringLiteral("Segurança, aparência e preferências")});
    return actions;
}

ProfileMenuAction logoutMenuAction()
{
    return {QStringLiteral("logout"), QStringLiteral("Terminar sessão"), QStringLiteral("Sair deste dispositivo"),
            true};
}
