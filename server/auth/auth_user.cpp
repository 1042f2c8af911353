/*
 * Gives e-mail addresses the one form in which accounts are stored and looked up.
 */
#include "server/auth/auth_user.h"

namespace auth {

QString normalizedEmail(const QString &email)
{
    return email.trimmed().toLower();
}

} // namespace auth
