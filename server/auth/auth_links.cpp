/*
 * Issues and redeems one-time link tokens and builds the address that carries them. issue stores a
 * digest and returns the clear token, verifyLinkAddress puts that token into a link, and redeem
 * hashes what comes back to find the row. Both database steps run in the caller's transaction, so
 * their changes stand or fall with it.
 */
#include "server/auth/auth_links.h"

#include "server/storage/utc_time.h"
#include "server/auth/opaque_token.h"
#include "server/storage/transaction.h"

#include <QUrl>
#include <QUrlQuery>

namespace auth {

AuthLinks::AuthLinks(const AuthClock &clock)
    : m_clock(clock)
{
}

QByteArray AuthLinks::issue(server::Transaction &tx, const QString &userId, LinkKind kind) const
{
    const QDateTime now = m_clock.now();
    const QByteArray token = newOpaqueToken();
    // This must run before the INSERT: the new row has the same user and kind and no used_at, so
    // it would otherwise be spent at once.
    tx.exec(QStringLiteral("UPDATE auth_link_tokens SET used_at = ? WHERE user_id = ? AND kind = ? AND used_at IS NULL"),
            {server::utcText(now), userId, linkKindText(kind)});
    // Links past their validity can never open again: keep the table small.
    tx.exec(QStringLiteral("DELETE FROM auth_link_tokens WHERE expires_at < ?"), {server::utcText(now)});
    tx.exec(QStringLiteral("INSERT INTO auth_link_tokens (token_hash, user_id, kind, created_at, expires_at) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {QString::fromLatin1(tokenDigest(token)), userId, linkKindText(kind), server::utcText(now),
             server::utcText(now.addMSecs(linkValidity(kind).count()))});
    return token;
}

std::optional<QString> AuthLinks::redeem(server::Transaction &tx, QByteArrayView token, LinkKind kind) const
{
    if (token.isEmpty())
        return std::nullopt;
    const QString digest = QString::fromLatin1(tokenDigest(token));
    const QString now = server::utcText(m_clock.now());
    // The kind is part of the match, so a recovery token presented as an invitation finds nothing
    // and stays unspent. A link whose expires_at equals the current instant is already refused.
    const auto row = tx.one(QStringLiteral("SELECT user_id FROM auth_link_tokens "
                                           "WHERE token_hash = ? AND kind = ? AND used_at IS NULL AND expires_at > ?"),
                            {digest, linkKindText(kind), now});
    if (!row)
        return std::nullopt;
    // Spent in one conditional statement: of two redemptions racing with
    // the same link, only one gets the account.
    const qint64 spent = tx.exec(QStringLiteral("UPDATE auth_link_tokens SET used_at = ? "
                                                "WHERE token_hash = ? AND used_at IS NULL"),
                                 {now, digest});
    if (spent != 1)
        return std::nullopt;
    return row->text(QStringLiteral("user_id"));
}

QString verifyLinkAddress(const QString &publicUrl, QByteArrayView token, LinkKind kind, const QString &redirectTo)
{
    QUrl address(publicUrl);
    QString path = address.path();
    // A public address ending in "/base/" gives "/base/auth/v1/verify" rather than a path with a
    // double slash.
    while (path.endsWith(u'/'))
        path.chop(1);
    address.setPath(path + u"/auth/v1/verify");
    // Every value fully encoded, so that "&" or "#" inside redirect_to
    // cannot add parameters of its own.
    auto encoded = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    // A redirect containing "a=1&b=2" goes in as "a%3D1%26b%3D2" and stays one value. StrictMode
    // takes the text as already encoded, without trying to mend its percent signs. The kind text
    // is added unencoded, so it must stay free of reserved characters.
    address.setQuery(u"token=" + encoded(QString::fromLatin1(token)) + u"&type=" + linkKindText(kind)
                         + u"&redirect_to=" + encoded(redirectTo),
                     QUrl::StrictMode);
    return address.toString(QUrl::FullyEncoded);
}

} // namespace auth
