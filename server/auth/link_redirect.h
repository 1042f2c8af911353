#pragma once

#include "server/auth/auth_sessions.h"
#include "server/auth/link_kind.h"

#include <QString>
#include <QStringList>

// Where a one-time link leads its user's system, and what it carries there.
namespace auth {

// `requested` when the allow-list admits it (an entry equal to it, or an
// entry ending in "*" that it begins with, the "*" left out), else the site
// address: a link never leads anywhere the installation did not name.
QString allowedRedirect(const QString &requested, const QString &siteUrl, const QStringList &allowList);

// `address` with its fragment replaced by `fragment`.
QString withFragment(const QString &address, const QString &fragment);

// access_token=…&expires_at=…&expires_in=3600&refresh_token=…&token_type=bearer&type=<kind>
QString sessionFragment(const TokenPair &tokens, LinkKind kind);

// error=access_denied&error_code=otp_expired&error_description=…
QString expiredLinkFragment();

} // namespace auth
