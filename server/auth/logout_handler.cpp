/*
 * Ends sessions on behalf of the bearer of an access token. The API key, the presence of a token
 * and the scope are checked before a write transaction opens; inside it the caller is identified
 * and the sessions in scope are revoked. The change is announced once the write has returned.
 */
#include "server/auth/auth_handlers.h"
#include "server/auth/auth_request.h"
#include "server/storage/database.h"

namespace auth {

namespace {

enum class LogoutScope { Local, Global, Others };

} // namespace

server::Answer handleLogout(server::Request &request, const AuthServices &services)
{
    const AuthStore &store = services.store;
    requireApiKey(request, store);
    const QByteArray token = requireBearer(request);
    const QString scopeText = queryText(request, "scope");
    // A missing scope means local, the narrowest one; an unknown word is refused, not treated as
    // local.
    LogoutScope scope = LogoutScope::Local;
    if (scopeText == u"global")
        scope = LogoutScope::Global;
    else if (scopeText == u"others")
        scope = LogoutScope::Others;
    else if (!scopeText.isEmpty() && scopeText != u"local")
        throw authError(400, "validation_failed", QStringLiteral("Unsupported logout scope"));

    services.database.write([&](server::Transaction &tx) {
        // Identifying the caller in the same transaction ties the check and the revocation to one
        // state of the database.
        const AccessIdentity caller = requireCaller(tx, store, token);
        request.setLogUser(caller.userId.toStdString());
        switch (scope) {
        case LogoutScope::Local:
            store.sessions.revokeSession(tx, caller.sessionId);
            break;
        case LogoutScope::Global:
            store.sessions.revokeAllOfUser(tx, caller.userId);
            break;
        case LogoutScope::Others:
            store.sessions.revokeOthersOfUser(tx, caller.userId, caller.sessionId);
            break;
        }
    });
    store.sessionsChanged();
    return server::Answer::noContent();
}

} // namespace auth
