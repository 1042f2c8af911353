#include "core/api/tls_configuration.h"

#include "core/domain/errors.h"

#include <QSslCertificate>

QSslConfiguration tlsConfigurationTrusting(const QByteArray &extraCaPem)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (extraCaPem.trimmed().isEmpty())
        return configuration;
    const QList<QSslCertificate> extra = QSslCertificate::fromData(extraCaPem, QSsl::Pem);
    if (extra.isEmpty() || extra.first().isNull())
        throw ArgumentError(QStringLiteral("O certificado de autoridade configurado não é legível."));
    // Setting the list switches off the loading of system roots on demand, so
    // the system's roots are listed explicitly beside the extra authority.
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    return configuration;
}
