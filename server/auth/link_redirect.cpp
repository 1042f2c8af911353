/*
 * Chooses the address a link leads to and builds the fragment attached to it. The fragment
 * functions return text without the leading "#", which withFragment adds.
 */
#include "server/auth/link_redirect.h"

#include <QUrl>

namespace auth {

namespace {

// Escapes characters such as "&", "=" and "+", so a value cannot be read as a further parameter.
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QString allowedRedirect(const QString &requested, const QString &siteUrl, const QStringList &allowList)
{
    const QString wanted = requested.trimmed();
    if (wanted.isEmpty())
        return siteUrl;
    for (const QString &entry : allowList) {
        if (entry.isEmpty())
            continue;
        if (entry.endsWith(u'*')) {
            const QString prefix = entry.chopped(1);
            if (!prefix.isEmpty() && wanted.startsWith(prefix))
                return wanted;
        } else if (wanted == entry) {
            return wanted;
        }
    }
    return siteUrl;
}

QString withFragment(const QString &address, const QString &fragment)
{
    const qsizetype hash = address.indexOf(u'#');
    return (hash < 0 ? address : address.left(hash)) + u'#' + fragment;
}

QString sessionFragment(const TokenPair &tokens, LinkKind kind)
{
    return u"access_token=" + encoded(QString::fromLatin1(tokens.accessToken))
        + u"&expires_at=" + QString::number(tokens.expiresAt)
        + u"&expires_in=" + QString::number(tokens.expiresIn)
        + u"&refresh_token=" + encoded(QString::fromLatin1(tokens.refreshToken))
        + u"&token_type=bearer&type=" + linkKindText(kind);
}

QString expiredLinkFragment()
{
    // The plus signs already stand for spaces, so this text must not go through encoded().
    return QStringLiteral("error=access_denied&error_code=otp_expired"
                          "&error_description=Email+link+is+invalid+or+has+expired");
}

} // namespace auth
