#pragma once

#include "core/domain/json.h"

#include <QList>
#include <QString>

// What the account menu shows for a profile map, worked out afresh each time
// the menu opens.

// One selectable entry: `value` names the action the menu answers.
struct ProfileMenuAction
{
    QString value;
    QString title;
    QString subtitle;
    bool destructive = false;
};

struct AccountMenuHeader
{
    QString initials;
    QString name;
    QString email;
    QString role;
};

// The first letters of the first two words of the trimmed name, upper-cased;
// "U" when the name is blank.
QString accountInitials(const QString &name);

// The role's label, else the role text as received, else "Operador".
QString profileRoleLabel(const Json &profile);

AccountMenuHeader accountMenuHeader(const Json &profile);

// The entries above the divider, in menu order (a guest has no password to
// change), and the sign-out entry below it.
QList<ProfileMenuAction> accountMenuActions(const Json &profile);
ProfileMenuAction logoutMenuAction();
