#pragma once

#include <QString>

// The TLS files of an installation's data folder, as `init` writes them:
//
//   ca.pem          the local certificate authority (give it to the client)
//   ca-key.pem      its key (0600)
//   server.pem      the server certificate for the configured host
//   server-key.pem  its key (0600)
namespace tls {

struct LocalCertificatePaths
{
    QString authorityCertificate;
    QString authorityKey;
    QString serverCertificate;
    QString serverKey;
};

LocalCertificatePaths localCertificatePaths(const QString &folder);

// Writes the four files into `folder` (which must exist). An authority
// already there is kept, so clients that trust it keep working when the
// server certificate is made again for another host; otherwise a new one is
// made (valid 10 years). The server certificate (valid 5 years) is always
// made anew for `host`. Throws TlsError.
LocalCertificatePaths createLocalCertificates(const QString &folder, const QString &host);

} // namespace tls
