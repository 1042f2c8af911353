/*
 * Creates, finds, changes and removes accounts in auth_users. Addresses are normalised on every
 * way in, so lookups and inserts agree on one spelling, and a clash on insert or change surfaces
 * as EmailTaken. Password work is offered both as one step, in createWithPassword() and
 * verifyPassword(), and in halves: passwordHash(), hashPassword() and setPasswordHash() let a
 * caller do the slow hashing outside its transaction.
 */
#include "server/auth/auth_users.h"

#include "server/auth/auth_user_rows.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <QUuid>
#include <stdexcept>

namespace auth {

namespace {

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

AuthUsers::AuthUsers(const PasswordHasher &hasher, const AuthClock &clock)
    : m_hasher(hasher)
    , m_clock(clock)
{
}

std::optional<AuthUser> AuthUsers::byId(server::Transaction &tx, const QString &userId) const
{
    return loadAuthUser(tx, userId);
}

std::optional<AuthUser> AuthUsers::byEmail(server::Transaction &tx, const QString &email) const
{
    return loadAuthUserByEmail(tx, normalizedEmail(email));
}

AuthUser AuthUsers::createWithPassword(server::Transaction &tx, const QString &email, const QString &name,
                                       const QString &password) const
{
    // Checked after normalising, so an address of blanks only is refused too, and before the
    // costly hashing.
    if (normalizedEmail(email).isEmpty())
        throw std::invalid_argument("an account needs an e-mail address");
    // The hashing runs while the caller's transaction is open.
    const QByteArray hash = m_hasher.hash(password);
    AuthUser user;
    user.id = newId();
    user.email = normalizedEmail(email);
    user.name = boundText(name.trimmed());
    user.hasPassword = true;
    user.createdAt = m_clock.now();
    user.updatedAt = user.createdAt;
    // An account created with a password counts as confirmed from the start, with the same time as
    // its creation.
    user.emailConfirmedAt = user.createdAt;
    const QString now = server::utcText(user.createdAt);
    try {
        tx.exec(QStringLiteral("INSERT INTO auth_users (id, email, name, password_hash, email_confirmed_at, "
                               "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {user.id, user.email, user.name, QString::fromLatin1(hash), now, now, now});
    } catch (const server::UniqueViolation &) {
        // Covers an address that was registered after the caller's own check; the database has the
        // last word.
        throw EmailTaken();
    }
    return user;
}

AuthUsers::Invited AuthUsers::createOrReuseInvited(server::Transaction &tx, const QString &email,
                                                   const QString &name) const
{
    // An existing account comes back unchanged: the given name is ignored, and false tells the
    // caller that nothing was created.
    if (std::optional<AuthUser> existing = byEmail(tx, email))
        return {std::move(*existing), false};
    // An empty address reaches this point because byEmail() finds nobody for it.
    if (normalizedEmail(email).isEmpty())
        throw std::invalid_argument("an account needs an e-mail address");
    AuthUser user;
    user.id = newId();
    user.email = normalizedEmail(email);
    user.name = boundText(name.trimmed());
    user.createdAt = m_clock.now();
    user.updatedAt = user.createdAt;
    const QString now = server::utcText(user.createdAt);
    try {
        // No password hash and no confirmation time are written, which matches the user returned
        // below: hasPassword stays false and emailConfirmedAt stays empty.
        tx.exec(QStringLiteral("INSERT INTO auth_users (id, email, name, created_at, updated_at) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {user.id, user.email, user.name, now, now});
    } catch (const server::UniqueViolation &) {
        throw EmailTaken();
    }
    return {std::move(user), true};
}

// An empty result means either that there is no such account or that it has no password yet;
// callers cannot tell the two apart.
std::optional<QByteArray> AuthUsers::passwordHash(server::Transaction &tx, const QString &userId) const
{
    const auto row = tx.one(QStringLiteral("SELECT password_hash FROM auth_users WHERE id = ?"), {userId});
    if (!row)
        return std::nullopt;
    const QString hash = row->text(QStringLiteral("password_hash"));
    if (hash.isEmpty())
        return std::nullopt;
    return hash.toLatin1();
}

bool AuthUsers::verifyPassword(server::Transaction &tx, const QString &userId, const QString &password) const
{
    const std::optional<QByteArray> hash = passwordHash(tx, userId);
    // Without a stored hash the answer is false and the hasher is not run.
    return hash && m_hasher.verify(password, *hash);
}

QByteArray AuthUsers::hashPassword(const QString &password) const
{
    return m_hasher.hash(password);
}

void AuthUsers::setPasswordHash(server::Transaction &tx, const QString &userId, const QByteArray &hash) const
{
    // The hash is stored as Latin-1 text, and passwordHash() converts it back the same way.
    // Sessions are not touched, so a caller that wants the old ones ended must revoke them itself.
    tx.exec(QStringLiteral("UPDATE auth_users SET password_hash = ?, updated_at = ? WHERE id = ?"),
            {QString::fromLatin1(hash), server::utcText(m_clock.now()), userId});
}

void AuthUsers::setName(server::Transaction &tx, const QString &userId, const QString &name) const
{
    // A name of blanks only is stored as the empty text, not as NULL.
    tx.exec(QStringLiteral("UPDATE auth_users SET name = ?, updated_at = ? WHERE id = ?"),
            {boundText(name.trimmed()), server::utcText(m_clock.now()), userId});
}

void AuthUsers::setEmail(server::Transaction &tx, const QString &userId, const QString &email) const
{
    try {
        // Stored in normalised form, as byEmail() expects; an address held by another account ends
        // in EmailTaken.
        tx.exec(QStringLiteral("UPDATE auth_users SET email = ?, updated_at = ? WHERE id = ?"),
                {normalizedEmail(email), server::utcText(m_clock.now()), userId});
    } catch (const server::UniqueViolation &) {
        throw EmailTaken();
    }
}

void AuthUsers::confirmEmail(server::Transaction &tx, const QString &userId) const
{
    const QString now = server::utcText(m_clock.now());
    // Only the first confirmation counts: a repeated call matches no row and leaves both times as
    // they were.
    tx.exec(QStringLiteral("UPDATE auth_users SET email_confirmed_at = ?, updated_at = ? "
                           "WHERE id = ? AND email_confirmed_at IS NULL"),
            {now, now, userId});
}

void AuthUsers::remove(server::Transaction &tx, const QString &userId) const
{
    // Dependants first and explicitly: SQLite enforces the foreign keys only
    // when a connection switches them on.
    tx.exec(QStringLiteral("DELETE FROM auth_refresh_tokens WHERE session_id IN "
                           "(SELECT id FROM auth_sessions WHERE user_id = ?)"),
            {userId});
    // Must follow the deletion of the refresh tokens, which are found through these rows. Once the
    // sessions are gone, verifyAccessToken() also refuses access tokens that have not yet expired.
    tx.exec(QStringLiteral("DELETE FROM auth_sessions WHERE user_id = ?"), {userId});
    tx.exec(QStringLiteral("DELETE FROM auth_link_tokens WHERE user_id = ?"), {userId});
    // The account goes last, when none of the rows deleted above refers to it any more.
    tx.exec(QStringLiteral("DELETE FROM auth_users WHERE id = ?"), {userId});
}

} // namespace auth
