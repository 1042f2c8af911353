#pragma once

#include "server/auth/auth_clock.h"
#include "server/auth/link_kind.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace server {
class Transaction;
}

namespace auth {

// One-time link tokens (auth_link_tokens, kept only as SHA-256 digests):
// recovery valid one hour, invitation seven days, each redeemable once.
class AuthLinks
{
public:
    // Not owned; must outlive this object.
    explicit AuthLinks(const AuthClock &clock);

    // The token in the clear, to be put into the link and nowhere else.
    // Earlier unredeemed links of the same kind for the user stop working:
    // only the newest mail's link opens.
    QByteArray issue(server::Transaction &tx, const QString &userId, LinkKind kind) const;

    // The account the token was issued for, when it is of `kind`, unexpired
    // and not redeemed before; it is spent by this call. Nothing otherwise.
    std::optional<QString> redeem(server::Transaction &tx, QByteArrayView token, LinkKind kind) const;

private:
    const AuthClock &m_clock;
};

// The redemption address of a link:
// <publicUrl>/auth/v1/verify?token=…&type=recovery|invite&redirect_to=…
QString verifyLinkAddress(const QString &publicUrl, QByteArrayView token, LinkKind kind, const QString &redirectTo);

} // namespace auth
