#include "core/api/tls_configuration.h"

#include "core/domain/errors.h"

#include <QSslCertificate>

namespace {

const QByteArray kBegin = QByteArrayLiteral("-----BEGIN CERTIFICATE-----");
const QByteArray kEnd = QByteArrayLiteral("-----END CERTIFICATE-----");

// Whether `der` is one DER element of type SEQUENCE that fills it exactly.
bool isDerSequence(const QByteArray &der)
{
    if (der.size() < 2 || uchar(der.at(0)) != 0x30)
        return false;
    const int first = uchar(der.at(1));
    qsizetype header = 2;
    qsizetype length = first;
    if (first & 0x80) {
        const int count = first & 0x7F;
        if (count == 0 || count > 4 || der.size() < 2 + count)
            return false;
        length = 0;
        for (int index = 0; index < count; ++index)
            length = (length << 8) | uchar(der.at(2 + index));
        header += count;
    }
    return header + length == der.size();
}

// The certificates' PEM blocks checked for shape (armour, base64, one DER
// sequence each) without the TLS library, whose first use is costly.
void checkPemShape(const QByteArray &pem)
{
    qsizetype from = 0;
    int blocks = 0;
    while ((from = pem.indexOf(kBegin, from)) >= 0) {
        const qsizetype body = from + kBegin.size();
        const qsizetype end = pem.indexOf(kEnd, body);
        if (end < 0)
            break;
        const auto decoded = QByteArray::fromBase64Encoding(pem.mid(body, end - body).simplified().replace(' ', ""),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || !isDerSequence(decoded.decoded))
            break;
        ++blocks;
        from = end + kEnd.size();
    }
    if (blocks == 0 || from >= 0)
        throw ArgumentError(QStringLiteral("O certificado de autoridade configurado não é legível."));
}

QSslConfiguration verifyingConfiguration(const QByteArray &extraPem)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (extraPem.isEmpty())
        return configuration;
    const QList<QSslCertificate> extra = QSslCertificate::fromData(extraPem, QSsl::Pem);
    if (extra.isEmpty()) {
        // Well-formed yet refused by the TLS library: the system's roots
        // alone, so the server's own authority is simply not trusted.
        qWarning("The configured certificate authority could not be loaded.");
        return configuration;
    }
    // Setting the list switches off the loading of system roots on demand, so
    // the system's roots are listed explicitly beside the extra authority.
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    return configuration;
}

} // namespace

TlsSettings::TlsSettings() : m_state(std::make_shared<State>()) {}

TlsSettings::TlsSettings(QSslConfiguration configuration) : m_state(std::make_shared<State>())
{
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_state->settled = std::move(configuration);
}

TlsSettings TlsSettings::trusting(const QByteArray &extraCaPem)
{
    TlsSettings settings;
    if (!extraCaPem.trimmed().isEmpty()) {
        checkPemShape(extraCaPem);
        settings.m_state->extraPem = extraCaPem;
    }
    return settings;
}

QSslConfiguration TlsSettings::configuration() const
{
    if (!m_state->settled)
        m_state->settled = verifyingConfiguration(m_state->extraPem);
    return *m_state->settled;
}

bool TlsSettings::settled() const
{
    return m_state->settled.has_value();
}
