#pragma once

#include "server/auth/auth_clock.h"
#include "server/auth/auth_user.h"
#include "server/auth/password_hasher.h"

#include <QByteArray>
#include <optional>
#include <stdexcept>

namespace server {
class Transaction;
}

namespace auth {

// Another account already uses the e-mail address.
class EmailTaken : public std::runtime_error
{
public:
    EmailTaken() : std::runtime_error("email already registered") {}
};

// The accounts table (auth_users). Every call runs inside the caller's
// transaction; nothing here commits.
//
// Hashing a password is deliberately slow (argon2id, tens of milliseconds):
// the calls that take a password in the clear hash inside the transaction,
// which is right for rare work (registration, invitation); frequent paths
// hash first with hashPassword() and pass the hash.
class AuthUsers
{
public:
    // Neither is owned; both must outlive this object.
    AuthUsers(const PasswordHasher &hasher, const AuthClock &clock);

    std::optional<AuthUser> byId(server::Transaction &tx, const QString &userId) const;
    // `email` is normalised first.
    std::optional<AuthUser> byEmail(server::Transaction &tx, const QString &email) const;

    // A new account that signs in with `password` (as typed; the caller has
    // checked passwordWeakness()). Its e-mail counts as confirmed. Throws
    // EmailTaken, and std::invalid_argument for a blank address.
    AuthUser createWithPassword(server::Transaction &tx, const QString &email, const QString &name,
                                const QString &password) const;

    struct Invited
    {
        AuthUser user;
        bool created = false;   // false: an existing account was reused as it is
    };
    // The account of an invited person: reused when the e-mail already has
    // one (password and name kept), else created without a password, so it
    // cannot sign in until a link has let its owner choose one. Throws
    // std::invalid_argument for a blank address.
    Invited createOrReuseInvited(server::Transaction &tx, const QString &email, const QString &name) const;

    // The stored hash of the account's password, nothing when it has none.
    std::optional<QByteArray> passwordHash(server::Transaction &tx, const QString &userId) const;
    // False for an unknown account or one without a password.
    bool verifyPassword(server::Transaction &tx, const QString &userId, const QString &password) const;

    QByteArray hashPassword(const QString &password) const;
    void setPasswordHash(server::Transaction &tx, const QString &userId, const QByteArray &hash) const;
    void setName(server::Transaction &tx, const QString &userId, const QString &name) const;
    // Throws EmailTaken.
    void setEmail(server::Transaction &tx, const QString &userId, const QString &email) const;
    // The owner opened a link mailed to the address.
    void confirmEmail(server::Transaction &tx, const QString &userId) const;

    // Removes the account with its sessions, refresh tokens and links.
    void remove(server::Transaction &tx, const QString &userId) const;

private:
    const PasswordHasher &m_hasher;
    const AuthClock &m_clock;
};

} // namespace auth
