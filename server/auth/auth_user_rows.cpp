/*
 * Loads one account from auth_users, by id or by address, and turns its row into an AuthUser. Both
 * loaders share the same column list and the same conversion, so an account looks alike whichever
 * way it was found. A missing account is an empty result, not an error.
 */
#include "server/auth/auth_user_rows.h"

#include "server/storage/utc_time.h"
#include "server/storage/transaction.h"

namespace auth {

namespace {

// Ends in WHERE on purpose: each loader appends its own condition with a bound value.
const QString kSelectUser =
    QStringLiteral("SELECT id, email, name, password_hash, email_confirmed_at, created_at, updated_at "
                   "FROM auth_users WHERE ");

AuthUser userOfRow(const server::SqlRow &row)
{
    AuthUser user;
    user.id = row.text(QStringLiteral("id"));
    user.email = row.text(QStringLiteral("email"));
    user.name = row.text(QStringLiteral("name"));
    // Only the fact that a hash exists is passed on; the hash itself stays out of AuthUser.
    user.hasPassword = !row.text(QStringLiteral("password_hash")).isEmpty();
    // An unconfirmed address leaves the optional empty.
    if (const auto confirmed = row.optionalText(QStringLiteral("email_confirmed_at")))
        user.emailConfirmedAt = server::parseUtcText(*confirmed);
    user.createdAt = server::parseUtcText(row.text(QStringLiteral("created_at")));
    user.updatedAt = server::parseUtcText(row.text(QStringLiteral("updated_at")));
    return user;
}

} // namespace

std::optional<AuthUser> loadAuthUser(server::Transaction &tx, const QString &userId)
{
    const auto row = tx.one(kSelectUser + u"id = ?", {userId});
    if (!row)
        return std::nullopt;
    return userOfRow(*row);
}

// The comparison is exact, so the caller must pass the address through normalizedEmail() first. An
// empty one finds nobody and runs no query.
std::optional<AuthUser> loadAuthUserByEmail(server::Transaction &tx, const QString &normalizedEmail)
{
    if (normalizedEmail.isEmpty())
        return std::nullopt;
    const auto row = tx.one(kSelectUser + u"email = ?", {normalizedEmail});
    if (!row)
        return std::nullopt;
    return userOfRow(*row);
}

} // namespace auth
