#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

// The installation's own certificate authority and the server certificate it
// signs, so that the client can verify the server without switching
// verification off: the client trusts the authority's certificate (a build
// value), the server presents the certificate signed by it.
//
// Keys are P-256 EC keys; certificates are X.509 v3 signed with SHA-256.
namespace tls {

// A failure to build or write TLS material; the text is a sentence for the
// operator running `init`.
class TlsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct PemMaterial
{
    QByteArray certificatePem;
    QByteArray privateKeyPem;   // unencrypted PKCS#8: protect it with file permissions
};

// A self-signed authority (CA:TRUE, path length 0, may sign certificates).
PemMaterial createCertificateAuthority(const QString &commonName, int validDays);

// A certificate for `host` (a DNS name or an IPv4/IPv6 address) signed by
// `authority`, for server authentication only. Its subject alternative names
// are the host and, always, 127.0.0.1 and localhost. Throws TlsError for a
// host that is neither a DNS name nor an address.
PemMaterial createServerCertificate(const PemMaterial &authority, const QString &host, int validDays);

// Whether `host` may be put into a certificate.
bool isCertifiableHost(const QString &host);

} // namespace tls
