#include "server/auth/auth_handlers.h"
#include "server/auth/auth_request.h"
#include "server/auth/link_redirect.h"
#include "server/storage/database.h"

namespace auth {

namespace {

server::Answer redirectTo(const QString &address)
{
    server::Answer answer = server::Answer::redirect(address.toStdString(), 303);
    // The address carries tokens: no cache and no referrer may keep it.
    answer.setHeader("Cache-Control", "no-store");
    answer.setHeader("Referrer-Policy", "no-referrer");
    return answer;
}

} // namespace

// A link opened by the user's system: no "apikey" can come with it.
server::Answer handleVerify(server::Request &request, const AuthServices &services)
{
    const AuthStore &store = services.store;
    const AuthSettings &settings = store.settings();
    QString target = allowedRedirect(queryText(request, "redirect_to"), settings.siteUrl, settings.redirectAllowList);
    if (target.isEmpty())
        target = settings.publicUrl;

    const std::optional<LinkKind> kind = linkKindFromText(queryText(request, "type"));
    const QByteArray token = queryText(request, "token").toUtf8();
    if (!kind || token.isEmpty())
        return redirectTo(withFragment(target, expiredLinkFragment()));

    const std::optional<TokenPair> tokens = services.database.write([&](server::Transaction &tx) {
        std::optional<TokenPair> pair;
        const std::optional<QString> userId = store.links.redeem(tx, token, *kind);
        if (!userId)
            return pair;
        const std::optional<AuthUser> user = store.users.byId(tx, *userId);
        // An invitation's address may have been seen by whoever sent it: it
        // never opens an account that has a password of its own.
        if (!user || (*kind == LinkKind::Invite && user->hasPassword))
            return pair;
        // Opening a link mailed to the address proves it belongs to the user.
        store.users.confirmEmail(tx, *userId);
        pair = store.sessions.issue(tx, *user);
        return pair;
    });
    if (!tokens)
        return redirectTo(withFragment(target, expiredLinkFragment()));
    return redirectTo(withFragment(target, sessionFragment(*tokens, *kind)));
}

} // namespace auth
