/*
 * Prepares the authority and server pairs of a folder: the authority is read back when both its
 * files can be read, otherwise made and stored, and it then signs a newly made server pair. The
 * host is checked before any file is written, so a bad name leaves the folder as it was. Errors
 * from building or writing reach the caller as TlsError.
 */
#include "server/tls/local_certificates.h"

#include "server/tls/certificate_authority.h"
#include "server/tls/pem_files.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace tls {

namespace {

constexpr int kAuthorityValidDays = 3650;
constexpr int kServerValidDays = 1825;

// An empty file still counts as present; only one that cannot be opened gives nullopt.
std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

LocalCertificatePaths localCertificatePaths(const QString &folder)
{
    const QDir dir(folder);
    return {dir.filePath(QStringLiteral("ca.pem")), dir.filePath(QStringLiteral("ca-key.pem")),
            dir.filePath(QStringLiteral("server.pem")), dir.filePath(QStringLiteral("server-key.pem"))};
}

LocalCertificatePaths createLocalCertificates(const QString &folder, const QString &host)
{
    if (!isCertifiableHost(host.trimmed()))
        throw TlsError("O nome do servidor não é um nome DNS nem um endereço IP válido.");
    const LocalCertificatePaths paths = localCertificatePaths(folder);

    PemMaterial authority;
    const std::optional<QByteArray> existingCertificate = readFile(paths.authorityCertificate);
    const std::optional<QByteArray> existingKey = readFile(paths.authorityKey);
    // Half a pair is of no use: with only ca.pem or only ca-key.pem readable, a new authority
    // replaces both, and clients must then be given the new ca.pem.
    if (existingCertificate && existingKey) {
        authority = {*existingCertificate, *existingKey};
    } else {
        authority = createCertificateAuthority(QStringLiteral("Orbalend local certificate authority"),
                                               kAuthorityValidDays);
        writePrivateKeyFile(paths.authorityKey, authority.privateKeyPem);
        writeCertificateFile(paths.authorityCertificate, authority.certificatePem);
    }
    // Fails (TlsError) when a kept authority's files do not belong together.
    const PemMaterial server = createServerCertificate(authority, host, kServerValidDays);
    writePrivateKeyFile(paths.serverKey, server.privateKeyPem);
    writeCertificateFile(paths.serverCertificate, server.certificatePem);
    return paths;
}

} // namespace tls
