/*
 * Assembles the authentication services around one copy of the settings and one clock, and
 * combines them where a caller needs a finished result. A new session becomes a token answer, and
 * an invitation becomes a link address. Both write through the caller's transaction, while the
 * address without a token needs none.
 */
#include "server/auth/auth_store.h"

#include "server/auth/auth_answers.h"
#include "server/auth/link_redirect.h"

namespace auth {

// Members are built in the order of their declaration, not of this list. The services take
// m_settings and m_hasher rather than the parameter, so those two must stay declared before them.
AuthStore::AuthStore(const AuthSettings &settings, const AuthClock &clock)
    : m_settings(settings)
    , m_clock(clock)
    , m_hasher(settings.passwordCost)
    , users(m_hasher, m_clock)
    , sessions(m_settings.signingSecret, m_settings.refreshTokenLifetime, m_clock)
    , links(m_clock)
    , outbox(m_clock)
    , guard(m_settings.throttle, m_clock)
    , gate(m_settings.throttle.maxFailures)
{
}

Json AuthStore::issueSessionAnswer(server::Transaction &tx, const AuthUser &user) const
{
    return tokenAnswer(sessions.issue(tx, user), user);
}

QString AuthStore::createInvitationLink(server::Transaction &tx, const QString &userId,
                                        const QString &requestedRedirect) const
{
    // The redirect is settled against the allow-list before it goes into the link, so an address
    // that is not admitted never appears there.
    const QString redirectTo =
        allowedRedirect(requestedRedirect, m_settings.siteUrl, m_settings.redirectAllowList);
    const QByteArray token = links.issue(tx, userId, LinkKind::Invite);
    return verifyLinkAddress(m_settings.publicUrl, token, LinkKind::Invite, redirectTo);
}

QString AuthStore::invitationAddressWithoutToken(const QString &requestedRedirect) const
{
    return allowedRedirect(requestedRedirect, m_settings.siteUrl, m_settings.redirectAllowList);
}

} // namespace auth
