/*
 * Writes PEM bytes into newly created files; the key and certificate writers share one routine and
 * differ only in the permissions they pass.
 */
#include "server/tls/pem_files.h"

#include "server/tls/certificate_authority.h"

#include <QFile>

namespace tls {

namespace {

void writeNewFile(const QString &path, const QByteArray &pem, QFileDevice::Permissions permissions)
{
    // Removed first and created anew with its permissions, so an old file's
    // wider permissions are never inherited.
    if (QFile::exists(path) && !QFile::remove(path))
        throw TlsError("Não foi possível substituir o ficheiro " + path.toStdString() + ".");
    QFile file(path);
    // NewOnly makes the open fail if something has appeared at the path since the removal, instead
    // of writing into it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions))
        throw TlsError("Não foi possível criar o ficheiro " + path.toStdString() + ".");
    // The flush pushes buffered bytes out, so a full disk shows up here. A partial file is
    // removed, so a later run cannot pick it up.
    if (file.write(pem) != pem.size() || !file.flush()) {
        file.close();
        QFile::remove(path);
        throw TlsError("Não foi possível escrever o ficheiro " + path.toStdString() + ".");
    }
    file.close();
}

} // namespace

void writePrivateKeyFile(const QString &path, const QByteArray &pem)
{
    writeNewFile(path, pem, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void writeCertificateFile(const QString &path, const QByteArray &pem)
{
    writeNewFile(path, pem,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

} // namespace tls
