#include "server/tls/certificate_authority.h"
#include "server/tls/local_certificates.h"

#include <QFile>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ownerOnly(const QString &path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return (QFile(path).permissions() & others) == QFileDevice::Permissions();
}

} // namespace

class LocalCertificatesTest : public QObject
{
    Q_OBJECT

private slots:
    void writesTheFourFilesWithPrivateKeys()
    {
        QTemporaryDir folder;
        const tls::LocalCertificatePaths paths = tls::createLocalCertificates(folder.path(), u"192.168.1.10"_qs);
        QCOMPARE(paths.authorityCertificate, folder.filePath(u"ca.pem"_qs));
        QCOMPARE(paths.serverKey, folder.filePath(u"server-key.pem"_qs));
        for (const QString &path : {paths.authorityCertificate, paths.authorityKey, paths.serverCertificate, paths.serverKey})
            QVERIFY2(QFile::exists(path), qPrintable(path));
        QVERIFY(ownerOnly(paths.authorityKey));
        QVERIFY(ownerOnly(paths.serverKey));
        QVERIFY(!ownerOnly(paths.serverCertificate));
        QVERIFY(contentOf(paths.serverKey).startsWith("-----BEGIN PRIVATE KEY-----"));
    }

    void aSecondRunKeepsTheAuthorityAndCertifiesTheNewHost()
    {
        QTemporaryDir folder;
        const tls::LocalCertificatePaths paths = tls::createLocalCertificates(folder.path(), u"192.168.1.10"_qs);
        const QByteArray authority = contentOf(paths.authorityCertificate);
        const QByteArray firstServer = contentOf(paths.serverCertificate);
        tls::createLocalCertificates(folder.path(), u"credito.lan"_qs);
        QCOMPARE(contentOf(paths.authorityCertificate), authority);
        QVERIFY(contentOf(paths.serverCertificate) != firstServer);

        const QList<QSslCertificate> server = QSslCertificate::fromPath(paths.serverCertificate);
        QCOMPARE(server.size(), 1);
        const auto names = server.first().subjectAlternativeNames();
        QVERIFY(names.values(QSsl::DnsEntry).contains(u"credito.lan"_qs));
        QVERIFY(names.values(QSsl::IpAddressEntry).contains(u"127.0.0.1"_qs));
        QVERIFY(!names.values(QSsl::IpAddressEntry).contains(u"192.168.1.10"_qs));
    }

    void aBadHostWritesNothing()
    {
        QTemporaryDir folder;
        QVERIFY_THROWS_EXCEPTION(tls::TlsError, tls::createLocalCertificates(folder.path(), u"bad host"_qs));
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    void aClientTrustingOnlyTheAuthorityCompletesTheHandshake()
    {
        if (!QSslSocket::supportsSsl())
            QSKIP("Qt was built without TLS support");
        QTemporaryDir folder;
        const tls::LocalCertificatePaths paths = tls::createLocalCertificates(folder.path(), u"192.168.1.10"_qs);

        QSslConfiguration serverConfiguration = QSslConfiguration::defaultConfiguration();
        serverConfiguration.setLocalCertificate(QSslCertificate::fromPath(paths.serverCertificate).first());
        serverConfiguration.setPrivateKey(QSslKey(contentOf(paths.serverKey), QSsl::Ec));
        serverConfiguration.setPeerVerifyMode(QSslSocket::VerifyNone);
        QSslServer server;
        server.setSslConfiguration(serverConfiguration);
        QVERIFY(server.listen(QHostAddress::LocalHost));

        QSslSocket client;
        QSslConfiguration clientConfiguration = QSslConfiguration::defaultConfiguration();
        clientConfiguration.setCaCertificates(QSslCertificate::fromPath(paths.authorityCertificate));
        clientConfiguration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        client.setSslConfiguration(clientConfiguration);
        QList<QSslError> errors;
        connect(&client, &QSslSocket::sslErrors, this, [&](const QList<QSslError> &list) { errors = list; });
        QSignalSpy encrypted(&client, &QSslSocket::encrypted);
        client.connectToHostEncrypted(u"127.0.0.1"_qs, server.serverPort());
        QVERIFY(encrypted.wait(10000));
        QVERIFY(errors.isEmpty());
        QCOMPARE(client.peerCertificate(), QSslCertificate::fromPath(paths.serverCertificate).first());
    }

    void aClientThatDoesNotTrustTheAuthorityRefusesIt()
    {
        if (!QSslSocket::supportsSsl())
            QSKIP("Qt was built without TLS support");
        QTemporaryDir folder;
        QTemporaryDir otherFolder;
        const tls::LocalCertificatePaths paths = tls::createLocalCertificates(folder.path(), u"127.0.0.1"_qs);
        const tls::LocalCertificatePaths other = tls::createLocalCertificates(otherFolder.path(), u"127.0.0.1"_qs);

        QSslConfiguration serverConfiguration = QSslConfiguration::defaultConfiguration();
        serverConfiguration.setLocalCertificate(QSslCertificate::fromPath(paths.serverCertificate).first());
        serverConfiguration.setPrivateKey(QSslKey(contentOf(paths.serverKey), QSsl::Ec));
        QSslServer server;
        server.setSslConfiguration(serverConfiguration);
        QVERIFY(server.listen(QHostAddress::LocalHost));

        QSslSocket client;
        QSslConfiguration clientConfiguration = QSslConfiguration::defaultConfiguration();
        clientConfiguration.setCaCertificates(QSslCertificate::fromPath(other.authorityCertificate));
        client.setSslConfiguration(clientConfiguration);
        QSignalSpy refused(&client, &QSslSocket::sslErrors);
        client.connectToHostEncrypted(u"127.0.0.1"_qs, server.serverPort());
        QVERIFY(refused.wait(10000));
        QVERIFY(!client.isEncrypted());
    }
};

QTEST_GUILESS_MAIN(LocalCertificatesTest)
#include "local_certificates_test.moc"
