#pragma once

#include <QByteArray>
#include <QString>

// Writing TLS material to disk.
namespace tls {

// Replaces `path` with a file that only its owner may read or write (0600
// from the moment it exists, never briefly readable by others). Throws
// TlsError.
void writePrivateKeyFile(const QString &path, const QByteArray &pem);

// Replaces `path` with a file readable by everybody (0644): certificates are
// public.
void writeCertificateFile(const QString &path, const QByteArray &pem);

} // namespace tls
