#include "server/auth/auth_answers.h"
#include "server/auth/auth_handlers.h"
#include "server/auth/auth_request.h"
#include "server/storage/database.h"

namespace auth {

namespace {

AuthUser currentUser(server::Transaction &tx, const AuthStore &store, QByteArrayView token)
{
    const AccessIdentity caller = requireCaller(tx, store, token);
    std::optional<AuthUser> user = store.users.byId(tx, caller.userId);
    if (!user)
        throw authError(401, "bad_jwt", QStringLiteral("Invalid JWT: the user no longer exists"));
    return std::move(*user);
}

} // namespace

server::Answer handleGetUser(server::Request &request, const AuthServices &services)
{
    requireApiKey(request, services.store);
    const QByteArray token = requireBearer(request);
    const AuthUser user =
        services.database.read([&](server::Transaction &tx) { return currentUser(tx, services.store, token); });
    request.setLogUser(user.id.toStdString());
    return server::Answer::ok(userAnswer(user));
}

server::Answer handlePutUser(server::Request &request, const AuthServices &services)
{
    const AuthStore &store = services.store;
    requireApiKey(request, store);
    const QByteArray token = requireBearer(request);
    // Who is asking is settled before the slow hashing is spent on it.
    const AuthUser caller = services.database.read([&](server::Transaction &tx) { return currentUser(tx, store, token); });
    request.setLogUser(caller.id.toStdString());

    const Json body = bodyObject(request);
    const std::optional<QString> password = textField(body, "password");
    if (!password)
        return server::Answer::ok(userAnswer(caller));
    if (const std::optional<QString> weakness = passwordWeakness(*password))
        throw authError(422, "weak_password", *weakness);
    const QByteArray hash = store.users.hashPassword(*password);

    const AuthUser updated = services.database.write([&](server::Transaction &tx) {
        // Checked again inside the write: the session may have ended meanwhile.
        const AccessIdentity session = requireCaller(tx, store, token);
        const AuthUser user = currentUser(tx, store, token);
        store.users.setPasswordHash(tx, user.id, hash);
        // Whoever held the old password (or a copy of a session) signs in
        // again; this device keeps its session.
        store.sessions.revokeOthersOfUser(tx, user.id, session.sessionId);
        return store.users.byId(tx, user.id).value_or(user);
    });
    store.sessionsChanged();
    return server::Answer::ok(userAnswer(updated));
}

} // namespace auth
