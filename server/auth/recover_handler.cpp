/*
 * Answers a request for a password recovery mail. The API key, the address and the redirect are
 * settled first; then one write transaction consults the rate guard, looks up the account, issues
 * a link token and queues the mail in the outbox. The transaction reports only whether the guard
 * admitted the request, and that alone decides between the empty object and status 429.
 */
#include "server/auth/auth_handlers.h"
#include "server/auth/auth_mail.h"
#include "server/auth/auth_request.h"
#include "server/auth/link_redirect.h"
#include "server/storage/database.h"

#include <QRegularExpression>

namespace auth {

namespace {

bool looksLikeEmail(const QString &email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    return pattern.match(email).hasMatch();
}

} // namespace

server::Answer handleRecover(server::Request &request, const AuthServices &services)
{
    const AuthStore &store = services.store;
    requireApiKey(request, store);
    const Json body = bodyObject(request);
    // A missing email becomes an empty string, which the pattern below refuses like any other
    // malformed address.
    const QString email = normalizedEmail(textField(body, "email").value_or(QString()));
    if (!looksLikeEmail(email))
        throw authError(400, "validation_failed", QStringLiteral("Indique um email válido."));
    const QString redirectTo = allowedRedirect(queryText(request, "redirect_to"), store.settings().siteUrl,
                                               store.settings().redirectAllowList);

    // The answer is the same whether or not the address has an account; only
    // the interval between two requests for one address is told.
    const bool admitted = services.database.write([&](server::Transaction &tx) {
        // The guard comes before the lookup, so unknown addresses are limited in the same way as
        // known ones.
        if (!store.guard.admitRecovery(tx, email))
            return false;
        const std::optional<AuthUser> user = store.users.byEmail(tx, email);
        if (!user)
            return true;
        const QByteArray token = store.links.issue(tx, user->id, LinkKind::Recovery);
        const QString link = verifyLinkAddress(store.settings().publicUrl, token, LinkKind::Recovery, redirectTo);
        const QString sender =
            services.senderNameOfUser ? services.senderNameOfUser(tx, user->id) : defaultSenderName();
        // Queued in the transaction that issued the token, so link and mail are stored together or
        // not at all.
        store.outbox.add(tx, recoveryMail(user->email, sender, link));
        return true;
    });
    if (!admitted)
        throw authError(429, "over_email_send_rate_limit",
                        QStringLiteral("Aguarde um minuto antes de pedir outro email."));
    return server::Answer::ok(Json::object());
}

} // namespace auth
