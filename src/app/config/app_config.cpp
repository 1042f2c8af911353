#include "app/config/app_config.h"

#include "app/config/publishable_key_check.h"
#include "core/api/tls_configuration.h"
#include "core/domain/errors.h"

#include <QCryptographicHash>
#include <QUrl>

namespace {

bool isHttpsAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()
        && url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

} // namespace

std::optional<QString> AppConfig::validate() const
{
    const std::pair<QLatin1String, const QString *> addresses[] = {
        {QLatin1String("API_BASE_URL"), &apiBaseUrl},
        {QLatin1String("SUPABASE_URL"), &supabaseUrl},
    };
    for (const auto &[name, value] : addresses) {
        if (!isHttpsAddress(*value))
            return QStringLiteral("Configure %1 com uma URL HTTPS válida.").arg(name);
    }
    if (!apiBaseUrl.endsWith(QLatin1String("/v1")))
        return QStringLiteral("API_BASE_URL deve terminar em /v1.");
    if (auto problem = publishableKeyProblem(supabaseAnonKey))
        return problem;
    // A certificate that does not load would only surface later as a failed
    // connection with no word about its cause. Checked for shape only: the
    // TLS library is first used by the first request.
    try {
        TlsSettings::trusting(extraCaCertificate);
    } catch (const ArgumentError &) {
        return QStringLiteral("Configure EXTRA_CA_CERTIFICATE com um certificado PEM válido.");
    }
    return std::nullopt;
}

QString AppConfig::scope() const
{
    const QByteArray text = (apiBaseUrl + QLatin1Char('|') + supabaseUrl).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

std::optional<QString> AppConfig::effectivePasswordRecoveryUrl() const
{
    const QString trimmed = passwordRecoveryUrl.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}
