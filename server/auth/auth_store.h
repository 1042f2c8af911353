#pragma once

#include "core/domain/json.h"
#include "server/auth/auth_clock.h"
#include "server/auth/auth_links.h"
#include "server/auth/auth_outbox.h"
#include "server/auth/auth_sessions.h"
#include "server/auth/auth_settings.h"
#include "server/auth/auth_users.h"
#include "server/auth/password_hasher.h"
#include "server/auth/sign_in_gate.h"
#include "server/auth/sign_in_guard.h"

#include <atomic>

// The authentication stand-in's stored state, for its own routes and for the
// REST backend's onboarding and administration. Every call takes the
// caller's open transaction (server::Transaction) and never commits, so an
// account, its membership and its session are written all or nothing:
//
//   registration (POST /v1/organizations/register), in one db.write:
//       if (auto weak = auth::passwordWeakness(password)) → 422 *weak
//       if (store.users.byEmail(tx, email)) → 409 "O email indicado já está registado."
//       AuthUser user = store.users.createWithPassword(tx, email, name, password);
//       … organisation, membership …
//       answer {"session": store.issueSessionAnswer(tx, user), …}
//   a repeated registration: store.users.verifyPassword(tx, user.id, password)
//       before issuing a new session.
//
//   invitation (POST /v1/organizations/members/invite), in one db.write:
//       auto [user, created] = store.users.createOrReuseInvited(tx, email, name);
//       QString url = user.hasPassword ? store.invitationAddressWithoutToken(requestedRedirect)
//                                      : store.createInvitationLink(tx, user.id, requestedRedirect);
//       store.outbox.add(tx, auth::invitationMail(email, name, senderName, organizationName, url));   (auth_mail.h)
//
//   bearer token of every "/v1" request and of the activation body:
//       std::optional<AccessIdentity> who = store.sessions.verifyAccessToken(tx, token);
//       (nothing → 401; who->userId is the auth user id)
//
//   member removed, password reset by an administrator, account disabled:
//       store.sessions.revokeAllOfUser(tx, userId);   store.users.remove(tx, userId);
//       and, once committed, store.sessionsChanged() (a "/v1" handler calls
//       request.noteSessionsChanged() instead: its route layer does it after
//       the commit). The same for any change of a membership's status or
//       role, a role scope, or the current organisation: callers are cached
//       for a few seconds (server/api/caller_cache.h).
//
//   `orbalend-server outbox`: store.outbox.all(tx).
//
// Beyond its settings the object holds only in-process bookkeeping (the
// sign-in gate, the sessions epoch), safe from every thread; one instance is
// shared by all worker threads.
namespace auth {

class AuthStore
{
public:
    // `clock` is not owned and must outlive the store.
    AuthStore(const AuthSettings &settings, const AuthClock &clock);
    AuthStore(const AuthStore &) = delete;
    AuthStore &operator=(const AuthStore &) = delete;

    const AuthSettings &settings() const { return m_settings; }
    const AuthClock &clock() const { return m_clock; }
    const PasswordHasher &hasher() const { return m_hasher; }

    // A new session (token family) for `user`, as the token answer
    // ({"access_token", "token_type", "expires_in", "expires_at",
    // "refresh_token", "user"}).
    Json issueSessionAnswer(server::Transaction &tx, const AuthUser &user) const;

    // A new invitation link for the user (valid 7 days; earlier invitation
    // links of the user stop working): the redemption address, leading to
    // `requestedRedirect` when the allow-list admits it, else to the site
    // address.
    QString createInvitationLink(server::Transaction &tx, const QString &userId,
                                 const QString &requestedRedirect) const;
    // Where an invitation of an account that already has a password leads:
    // `requestedRedirect` when the allow-list admits it, else the site
    // address; it carries no token (the invitee signs in with their own
    // password, so an inviter never holds a session of somebody's account).
    QString invitationAddressWithoutToken(const QString &requestedRedirect) const;

    // Who the tokens speak for changed: a family was revoked, a password
    // changed, a membership or the current organisation changed. Called
    // after the change is committed (never before: a reader could cache the
    // old state after it); caches of callers drop what they hold.
    void sessionsChanged() const { m_sessionsEpoch.fetch_add(1, std::memory_order_acq_rel); }
    // Read before reading the state a cache keeps; the entry is good while
    // this value stays the same.
    quint64 sessionsEpoch() const { return m_sessionsEpoch.load(std::memory_order_acquire); }

private:
    AuthSettings m_settings;
    const AuthClock &m_clock;
    PasswordHasher m_hasher;
    mutable std::atomic<quint64> m_sessionsEpoch{0};

public:
    // Declared after what they refer to, so they are built after it.
    const AuthUsers users;
    const AuthSessions sessions;
    const AuthLinks links;
    const AuthOutbox outbox;
    const SignInGuard guard;
    const SignInGate gate;   // checks in flight per address (in-process state)
};

} // namespace auth
