#include "server/auth/auth_answers.h"
#include "server/auth/auth_handlers.h"
#include "server/auth/auth_request.h"
#include "server/auth/opaque_token.h"
#include "server/storage/database.h"

namespace auth {

namespace {

struct SignInState
{
    std::optional<AuthUser> user;
    std::optional<QByteArray> passwordHash;
};

struct SignedIn
{
    TokenPair tokens;
    AuthUser user;
};

server::HttpError invalidCredentials()
{
    return authError(400, "invalid_credentials", QStringLiteral("Invalid login credentials"));
}

// Unknown addresses and accounts without a password still cost one
// verification, so the answer's timing does not tell them apart.
bool verifyOrSpendTheSameTime(const PasswordHasher &hasher, const QString &password,
                              const std::optional<QByteArray> &hash)
{
    static const QByteArray standIn = hasher.hash(QString::fromLatin1(newOpaqueToken()));
    if (!hash) {
        hasher.verify(password, standIn);
        return false;
    }
    return hasher.verify(password, *hash);
}

server::Answer signInWithPassword(const server::Request &request, const AuthServices &services)
{
    const AuthStore &store = services.store;
    const Json body = bodyObject(request);
    const QString email = normalizedEmail(textField(body, "email").value_or(QString()));
    // The password exactly as typed: blanks are part of it.
    const QString password = textField(body, "password").value_or(QString());
    if (email.isEmpty() || password.isEmpty())
        throw invalidCredentials();

    // One check at a time counts against the address: the stored failures
    // and the checks still running are weighed together under the
    // address's own lock, so parallel guesses count one by one.
    SignInState state;
    std::optional<SignInGate::Pass> pass = store.gate.admit(email, [&] {
        return services.database.read([&](server::Transaction &tx) {
            // Failures before the lock: on PostgreSQL each statement sees its
            // own snapshot, and the commit that locks the address also clears
            // its failures. Read the other way round, a lock committed between
            // the two reads would look like "not locked, no failures".
            const int failures = store.guard.recentFailures(tx, email);
            if (store.guard.isLocked(tx, email))
                return -1;
            state.user = store.users.byEmail(tx, email);
            if (state.user)
                state.passwordHash = store.users.passwordHash(tx, state.user->id);
            return failures;
        });
    });
    if (!pass)
        throw authError(429, "over_request_rate_limit", QStringLiteral("Request rate limit reached"));

    // The slow hash check runs outside any transaction: it must not hold the
    // database's write lock.
    const bool matches = verifyOrSpendTheSameTime(store.hasher(), password, state.passwordHash);

    const auto commitOutcome = [&] {
        return services.database.write([&](server::Transaction &tx) {
            std::optional<SignedIn> result;
            if (!matches) {
                store.guard.recordFailure(tx, email);
                return result;
            }
            store.guard.recordSuccess(tx, email);
            // Read again: the account may have changed since the check.
            std::optional<AuthUser> user = store.users.byId(tx, state.user->id);
            if (!user || !user->hasPassword)
                return result;
            result = SignedIn{store.sessions.issue(tx, *user), std::move(*user)};
            return result;
        });
    };
    // The outcome is committed and the check ended in one step.
    const std::optional<SignedIn> signedIn = pass->settle(commitOutcome);
    if (!signedIn)
        throw invalidCredentials();
    request.setLogUser(signedIn->user.id.toStdString());
    return server::Answer::ok(tokenAnswer(signedIn->tokens, signedIn->user));
}

server::Answer exchangeRefreshToken(const server::Request &request, const AuthServices &services)
{
    const Json body = bodyObject(request);
    const QByteArray refreshToken = textField(body, "refresh_token").value_or(QString()).toUtf8();
    // A refused exchange may have revoked a family: that must be committed,
    // so the outcome leaves the transaction as a value and the refusal is
    // thrown only afterwards.
    const RefreshOutcome outcome = services.database.write(
        [&](server::Transaction &tx) { return services.store.sessions.refresh(tx, refreshToken); });
    if (outcome.failure == RefreshFailure::Reused)
        services.store.sessionsChanged();   // the family was revoked
    switch (outcome.failure) {
    case RefreshFailure::None:
        request.setLogUser(outcome.user.id.toStdString());
        return server::Answer::ok(tokenAnswer(outcome.tokens, outcome.user));
    case RefreshFailure::Reused:
        throw authError(400, "invalid_grant", QStringLiteral("Invalid Refresh Token: Already Used"));
    case RefreshFailure::Revoked:
        throw authError(400, "invalid_grant", QStringLiteral("Invalid Refresh Token: Revoked"));
    case RefreshFailure::Expired:
        throw authError(400, "invalid_grant", QStringLiteral("Invalid Refresh Token: Expired"));
    case RefreshFailure::Unknown:
        break;
    }
    throw authError(400, "invalid_grant", QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
}

} // namespace

server::Answer handleToken(server::Request &request, const AuthServices &services)
{
    requireApiKey(request, services.store);
    const QString grantType = queryText(request, "grant_type");
    if (grantType == u"password")
        return signInWithPassword(request, services);
    if (grantType == u"refresh_token")
        return exchangeRefreshToken(request, services);
    throw authError(400, "validation_failed", QStringLiteral("unsupported_grant_type"));
}

} // namespace auth
