#pragma once

#include "server/auth/password_hasher.h"
#include "server/auth/sign_in_throttle.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>

// What the authentication stand-in reads from the installation's
// configuration. The secret and the publishable key are created by
// `orbalend-server init` (newSigningSecret(), makePublishableKey()) and are
// never built in.
namespace auth {

struct AuthSettings
{
    // Signs access tokens and the publishable key; never sent to a client,
    // never logged.
    QByteArray signingSecret;
    // The "apikey" every call but the link redemption must carry.
    QByteArray publishableKey;
    // The address the users' systems reach this server at, without a path
    // ("https://192.168.1.10:8443"): one-time links in mails point there.
    QString publicUrl;
    // Where links lead when no allowed redirect address was asked for.
    QString siteUrl;
    // Redirect addresses a link may lead to: an entry matches the whole
    // address exactly, or every address that begins with it when it ends in "*".
    QStringList redirectAllowList;
    // Only with it does the test-only outbox read answer (404 otherwise).
    bool testMode = false;

    SignInThrottlePolicy throttle;
    PasswordHasher::Cost passwordCost = PasswordHasher::interactiveCost();
    // An unused refresh token dies after this long; each refresh starts anew.
    std::chrono::milliseconds refreshTokenLifetime = std::chrono::hours(24 * 30);
};

} // namespace auth
