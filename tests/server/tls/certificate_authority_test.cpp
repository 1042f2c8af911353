#include "server/tls/certificate_authority.h"
#include "server/tls/pem_files.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

struct X509Free { void operator()(X509 *c) const { X509_free(c); } };
struct KeyFree { void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); } };
struct StoreFree { void operator()(X509_STORE *s) const { X509_STORE_free(s); } };
struct ContextFree { void operator()(X509_STORE_CTX *c) const { X509_STORE_CTX_free(c); } };
using Cert = std::unique_ptr<X509, X509Free>;
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

Cert certificateOf(const QByteArray &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    Cert certificate(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    return certificate;
}

Key keyOf(const QByteArray &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    Key key(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    return key;
}

// Verifies `leaf` against `authority` alone, for a TLS server reached as
// `host` (a name or an address): what a client trusting only this authority does.
int verify(const QByteArray &authorityPem, const QByteArray &leafPem, const QByteArray &host)
{
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    const Cert authority = certificateOf(authorityPem);
    const Cert leaf = certificateOf(leafPem);
    X509_STORE_add_cert(store.get(), authority.get());
    std::unique_ptr<X509_STORE_CTX, ContextFree> context(X509_STORE_CTX_new());
    X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), nullptr);
    X509_VERIFY_PARAM *param = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
    if (X509_VERIFY_PARAM_set1_ip_asc(param, host.constData()) != 1)
        X509_VERIFY_PARAM_set1_host(param, host.constData(), size_t(host.size()));
    if (X509_verify_cert(context.get()) == 1)
        return X509_V_OK;
    return X509_STORE_CTX_get_error(context.get());
}

QSet<QString> alternativeNames(const QByteArray &certificatePem)
{
    QSet<QString> found;
    const Cert certificate = certificateOf(certificatePem);
    auto *names = static_cast<GENERAL_NAMES *>(X509_get_ext_d2i(certificate.get(), NID_subject_alt_name, nullptr, nullptr));
    for (int i = 0; names && i < sk_GENERAL_NAME_num(names); ++i) {
        const GENERAL_NAME *name = sk_GENERAL_NAME_value(names, i);
        if (name->type == GEN_DNS) {
            found.insert(u"DNS:" + QString::fromLatin1(reinterpret_cast<const char *>(ASN1_STRING_get0_data(name->d.dNSName)),
                                                       ASN1_STRING_length(name->d.dNSName)));
        } else if (name->type == GEN_IPADD) {
            const unsigned char *bytes = ASN1_STRING_get0_data(name->d.iPAddress);
            const int length = ASN1_STRING_length(name->d.iPAddress);
            if (length == 4)
                found.insert(QStringLiteral("IP:%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]));
            else
                found.insert(QStringLiteral("IP:(%1 bytes)").arg(length));
        }
    }
    GENERAL_NAMES_free(names);
    return found;
}

} // namespace

class CertificateAuthorityTest : public QObject
{
    Q_OBJECT

private:
    tls::PemMaterial m_authority;

private slots:
    void initTestCase()
    {
        m_authority = tls::createCertificateAuthority(QStringLiteral("Orbalend local CA"), 3650);
    }

    void authorityIsASelfSignedCa()
    {
        const Cert authority = certificateOf(m_authority.certificatePem);
        QVERIFY(authority);
        QCOMPARE(X509_check_ca(authority.get()), 1);
        QCOMPARE(X509_check_issued(authority.get(), authority.get()), X509_V_OK);
        const Key key = keyOf(m_authority.privateKeyPem);
        QVERIFY(key);
        QCOMPARE(X509_check_private_key(authority.get(), key.get()), 1);
    }

    void serverCertificateVerifiesAgainstTheAuthority_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QByteArray>("reachedAs");
        QTest::addColumn<int>("result");
        QTest::newRow("LAN address") << QStringLiteral("192.168.1.10") << QByteArray("192.168.1.10") << int(X509_V_OK);
        QTest::newRow("LAN address, reached on loopback") << QStringLiteral("192.168.1.10") << QByteArray("127.0.0.1")
                                                          << int(X509_V_OK);
        QTest::newRow("LAN address, reached as localhost") << QStringLiteral("192.168.1.10") << QByteArray("localhost")
                                                           << int(X509_V_OK);
        QTest::newRow("host name") << QStringLiteral("credito.exemplo.co.mz") << QByteArray("credito.exemplo.co.mz")
                                   << int(X509_V_OK);
        QTest::newRow("host name in capitals") << QStringLiteral("Credito.Exemplo.co.mz")
                                               << QByteArray("credito.exemplo.co.mz") << int(X509_V_OK);
        QTest::newRow("IPv6 address") << QStringLiteral("fd00::10") << QByteArray("fd00::10") << int(X509_V_OK);
        QTest::newRow("another address is not covered")
            << QStringLiteral("192.168.1.10") << QByteArray("192.168.1.11") << int(X509_V_ERR_IP_ADDRESS_MISMATCH);
        QTest::newRow("another name is not covered")
            << QStringLiteral("credito.exemplo.co.mz") << QByteArray("outro.exemplo.co.mz")
            << int(X509_V_ERR_HOSTNAME_MISMATCH);
    }
    void serverCertificateVerifiesAgainstTheAuthority()
    {
        QFETCH(QString, host);
        QFETCH(QByteArray, reachedAs);
        QFETCH(int, result);
        const tls::PemMaterial server = tls::createServerCertificate(m_authority, host, 825);
        QCOMPARE(verify(m_authority.certificatePem, server.certificatePem, reachedAs), result);
        const Cert certificate = certificateOf(server.certificatePem);
        const Key key = keyOf(server.privateKeyPem);
        QCOMPARE(X509_check_private_key(certificate.get(), key.get()), 1);
        QCOMPARE(X509_check_ca(certificate.get()), 0);   // it cannot sign certificates of its own
    }

    void carriesTheHostAndTheLoopbackNames()
    {
        const tls::PemMaterial byAddress = tls::createServerCertificate(m_authority, QStringLiteral("10.0.0.7"), 825);
        QCOMPARE(alternativeNames(byAddress.certificatePem),
                 (QSet<QString>{u"IP:10.0.0.7"_qs, u"IP:127.0.0.1"_qs, u"DNS:localhost"_qs}));
        const tls::PemMaterial byName = tls::createServerCertificate(m_authority, QStringLiteral("orbalend.lan"), 825);
        QCOMPARE(alternativeNames(byName.certificatePem),
                 (QSet<QString>{u"DNS:orbalend.lan"_qs, u"IP:127.0.0.1"_qs, u"DNS:localhost"_qs}));
        const tls::PemMaterial loopback = tls::createServerCertificate(m_authority, QStringLiteral("127.0.0.1"), 825);
        QCOMPARE(alternativeNames(loopback.certificatePem), (QSet<QString>{u"IP:127.0.0.1"_qs, u"DNS:localhost"_qs}));
    }

    void anotherAuthorityDoesNotVouchForIt()
    {
        const tls::PemMaterial other = tls::createCertificateAuthority(QStringLiteral("Other CA"), 3650);
        const tls::PemMaterial server = tls::createServerCertificate(other, QStringLiteral("127.0.0.1"), 825);
        QCOMPARE(verify(m_authority.certificatePem, server.certificatePem, "127.0.0.1"),
                 int(X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY));
    }

    void refusesHostsThatAreNoNameOrAddress_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank inside") << QStringLiteral("my server");
        QTest::newRow("comma smuggling a second name") << QStringLiteral("a.lan,DNS:evil.example");
        QTest::newRow("configuration syntax") << QStringLiteral("DNS:evil.example");
        QTest::newRow("wildcard") << QStringLiteral("*.example.com");
        QTest::newRow("leading hyphen") << QStringLiteral("-bad.lan");
        QTest::newRow("label over 63 characters") << QString(64, u'a') + u".lan";
        QTest::newRow("address with a port") << QStringLiteral("192.168.1.10:8443");
    }
    void refusesHostsThatAreNoNameOrAddress()
    {
        QFETCH(QString, host);
        QVERIFY(!tls::isCertifiableHost(host));
        QVERIFY_THROWS_EXCEPTION(tls::TlsError, tls::createServerCertificate(m_authority, host, 825));
    }

    void refusesAnAuthorityWhoseKeyDoesNotMatch()
    {
        tls::PemMaterial mismatched = m_authority;
        mismatched.privateKeyPem = tls::createCertificateAuthority(QStringLiteral("x"), 1).privateKeyPem;
        QVERIFY_THROWS_EXCEPTION(tls::TlsError,
                                 tls::createServerCertificate(mismatched, QStringLiteral("127.0.0.1"), 825));
    }

    void keyFilesAreReadableByTheirOwnerOnly()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString keyPath = folder.filePath(QStringLiteral("server.key"));
        // An older file with wide permissions must not pass them on.
        {
            QFile old(keyPath);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
            old.close();
            QVERIFY(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                       | QFileDevice::WriteOther));
        }
        tls::writePrivateKeyFile(keyPath, m_authority.privateKeyPem);
        QCOMPARE(QFile(keyPath).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile written(keyPath);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), m_authority.privateKeyPem);

        const QString certificatePath = folder.filePath(QStringLiteral("ca.pem"));
        tls::writeCertificateFile(certificatePath, m_authority.certificatePem);
        QVERIFY(QFile(certificatePath).permissions().testFlag(QFileDevice::ReadOther));
    }

    void writingIntoAMissingFolderFails()
    {
        QTemporaryDir folder;
        QVERIFY_THROWS_EXCEPTION(tls::TlsError,
                                 tls::writePrivateKeyFile(folder.filePath(QStringLiteral("no/such/key.pem")), "x"));
    }
};

QTEST_GUILESS_MAIN(CertificateAuthorityTest)
#include "certificate_authority_test.moc"
