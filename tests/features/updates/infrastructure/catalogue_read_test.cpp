/*
 * Reads the update catalogue with toviraCatalogue over real TLS on loopback and passes some of the
 * answers on to UpdateChecker. One server harness is started for the whole class: its certificate
 * files give the stub an identity, and its sslConfiguration() lets the client accept that
 * identity. A test makes a stub, scripts one answer, builds a source with sourceFor() and awaits
 * the read, then looks at the outcome and at the requests the stub recorded. The last tests alter
 * the TLS settings or the scheme of the source, so that the read has to fail although the stub is
 * listening.
 */
#include "features/updates/application/update_checker.h"
#include "features/updates/infrastructure/tovira_catalogue.h"

#include "support/await.h"
#include "support/server_harness.h"

#include <QDir>
#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>
#include <memory>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// A static catalogue on loopback over https, with the certificate of a test
// server's own authority. Each connection gets the one scripted answer.
class CatalogueStub : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        bool silent = false;   // never answers
    };

    // The harness must be ready before a stub is made, because the certificate and the key are
    // read from its data folder here.
    explicit CatalogueStub(const ServerHarness &server)
    {
        const QString tls = QDir(server.dataFolder()).filePath(u"data/tls"_qs);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificateChain(QSslCertificate::fromPath(QDir(tls).filePath(u"server.pem"_qs)));
        QFile keyFile(QDir(tls).filePath(u"server-key.pem"_qs));
        keyFile.open(QIODevice::ReadOnly);
        QByteArray keyPem = keyFile.readAll();
        // QSslKey has to be told the algorithm and is null when the PEM holds another kind of key,
        // so elliptic curve is tried first and RSA second.
        QSslKey key(keyPem, QSsl::Ec);
        if (key.isNull())
            key = QSslKey(keyPem, QSsl::Rsa);
        configuration.setPrivateKey(key);
        // Concerns the stub's side only: it asks connecting clients for no certificate. The client
        // still checks the stub's certificate by its own settings.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(configuration);
        // A QSslServer reports a connection as pending once its handshake is done, so a client
        // that breaks off the handshake gets no further than this and leaves no entry in
        // requests().
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &CatalogueStub::accept);
        // No port is given, so the system picks a free one and host() asks the server for it
        // afterwards.
        m_server.listen(QHostAddress::LocalHost);
    }

    QUrl host() const { return QUrl(u"https://127.0.0.1:%1"_qs.arg(m_server.serverPort())); }
    bool listening() const { return m_server.isListening(); }
    void setAnswer(Answer answer) { m_answer = std::move(answer); }
    const QList<QByteArray> &requests() const { return m_requests; }

private:
    void accept()
    {
        // Takes everything that is queued, since several connections may be waiting by the time
        // the signal is handled.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket *socket)
    {
        // A request can arrive in several pieces, so the bytes are gathered per socket until the
        // blank line that ends the headers. A GET has no body to wait for after it.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        // Recorded before the silent case returns, so a request that gets no answer is still
        // listed.
        m_requests << buffer;
        if (m_answer.silent)
            return;
        // The "X" merely fills the place of the reason phrase. The length is counted in bytes from
        // the scripted body, so an empty body is announced as 0 and the client does not wait for
        // more.
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_answer.status) + " X\r\n"
                           "Content-Type: application/json\r\nConnection: close\r\nContent-Length: "
            + QByteArray::number(m_answer.body.size()) + "\r\n\r\n" + m_answer.body;
        socket->write(reply);
        socket->flush();
        // Closes only after the written bytes have gone out; the disconnected signal then deletes
        // the socket.
        socket->disconnectFromHost();
    }

    QSslServer m_server;
    Answer m_answer;
    QList<QByteArray> m_requests;
    QMap<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace

class CatalogueReadTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServerHarness> m_server;

    // The source trusts the harness's own authority by default. Tests of refusal start from this
    // working source and change one setting, so that the setting alone explains the failure.
    CatalogueSource sourceFor(const CatalogueStub &stub, std::chrono::milliseconds timeout = 10s) const
    {
        CatalogueSource source;
        source.host = stub.host();
        source.tls = m_server->sslConfiguration();
        source.timeout = timeout;
        return source;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<ServerHarness>(ServerBackend::Sqlite);
        QVERIFY2(m_server->isReady(), qPrintable(m_server->failure()));
    }

    void aStaticCatalogueOffersTheNewestBuild()
    {
        CatalogueStub stub(*m_server);
        QVERIFY(stub.listening());
        // The newest build, "14" as text, stands between 11 and 12, so neither taking the first
        // entry nor taking the last would pass.
        stub.setAnswer({200, QByteArray(
            "[{\"id\": \"orbalend-windows\", \"buildNumber\": 11, \"version\": \"1.0.9\", "
            "\"downloadUrl\": \"https://d.exemplo.co.mz/11.exe\"}, "
            "{\"id\": \"orbalend-windows\", \"buildNumber\": \"14\", \"version\": \"1.2.0\", "
            "\"downloadUrl\": \"https://d.exemplo.co.mz/14.exe\"}, "
            "{\"id\": \"orbalend-windows\", \"buildNumber\": 12, \"version\": \"1.1.1\", "
            "\"downloadUrl\": \"https://d.exemplo.co.mz/12.exe\"}, \"not an entry\", 7]")});
        const auto read = await(toviraCatalogue(sourceFor(stub)));
        QVERIFY2(read.ok(), qPrintable(read.errorText()));
        QCOMPARE(read.value->size(), std::size_t(3));   // the elements that are no objects are skipped
        QCOMPARE(stub.requests().size(), 1);
        const QByteArray request = stub.requests().first();
        QVERIFY2(request.startsWith("GET /api/v1/downloads HTTP/1.1\r\n"), request.constData());
        // The catalogue is public: the request must not carry the credentials of a session.
        QVERIFY(!request.toLower().contains("authorization:"));

        const CatalogueSource source = sourceFor(stub);
        // The lambda keeps its own copy of the source and starts a new read for each check. With
        // 12 as the running build, 14 is newer and is offered.
        const UpdateChecker checker([source]() { return toviraCatalogue(source); }, UpdatePlatform::windows, 12);
        const auto checked = await(checker.check());
        QVERIFY(checked.ok() && checked.value->has_value());
        QCOMPARE((*checked.value)->buildNumber, qint64(14));
        QCOMPARE((*checked.value)->downloadUrl, QUrl(u"https://d.exemplo.co.mz/14.exe"_qs));
    }

    void unreadableCataloguesOfferNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fails");   // the read fails, rather than answering no entries
        QTest::newRow("not found") << 404 << QByteArray(R"({"message": "not found"})") << false;
        QTest::newRow("redirect not followed") << 302 << QByteArray() << false;
        QTest::newRow("an object") << 200 << QByteArray(R"({"id": "orbalend-windows"})") << false;
        QTest::newRow("not json") << 200 << QByteArray("<html>manutenção</html>") << true;
    }
    void unreadableCataloguesOfferNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, fails);
        CatalogueStub stub(*m_server);
        stub.setAnswer({status, body});
        const auto read = await(toviraCatalogue(sourceFor(stub)));
        // A 404, an unfollowed redirect and a JSON object all read as an empty list; only a body
        // that cannot be parsed is a failed read. The checker below evens this out: in all four
        // rows it succeeds with no update.
        QCOMPARE(!read.ok(), fails);
        if (read.ok())
            QVERIFY(read.value->empty());
        const CatalogueSource source = sourceFor(stub);
        const UpdateChecker checker([source]() { return toviraCatalogue(source); }, UpdatePlatform::windows, 12);
        const auto checked = await(checker.check());
        QVERIFY(checked.ok());
        QVERIFY(!checked.value->has_value());
    }

    void aSilentCatalogueTimesOut()
    {
        CatalogueStub stub(*m_server);
        stub.setAnswer({200, QByteArray(), true});
        // The short limit replaces the 10 seconds of sourceFor(), so the test does not wait that
        // long for an answer that is not coming.
        const auto read = await(toviraCatalogue(sourceFor(stub, 300ms)));
        QVERIFY(!read.ok());
        // Status 0 means that no HTTP answer was received, as opposed to an error sent by the
        // server.
        QCOMPARE(read.apiStatus(), 0);
    }

    void anUntrustedCertificateIsRefused()
    {
        CatalogueStub stub(*m_server);
        // Written without a raw string: moc reads the "//" of an address in one as a comment.
        stub.setAnswer({200, QByteArray("[{\"id\": \"orbalend-windows\", \"buildNumber\": 20, "
                                        "\"downloadUrl\": \"https://x.co.mz/a\"}]")});
        // The scripted answer is a good one with a newer build, so the read would succeed if the
        // certificate were accepted.
        CatalogueSource source = sourceFor(stub);
        source.tls = QSslConfiguration::defaultConfiguration();   // the system's roots only
        QVERIFY(!await(toviraCatalogue(source)).ok());
    }

    void aSourceWithoutTlsSettingsTrustsTheSystemsRootsOnly()
    {
        CatalogueStub stub(*m_server);
        stub.setAnswer({200, QByteArray("[]")});
        CatalogueSource source = sourceFor(stub);
        // Unlike the test before, which sets the default configuration, this one leaves the source
        // with no TLS settings at all. The outcome has to be the same refusal.
        source.tls.reset();
        QVERIFY(!await(toviraCatalogue(source)).ok());
        // Nothing reached the catalogue: the handshake itself was refused.
        QVERIFY(stub.requests().isEmpty());
    }

    void aPlainHttpHostIsNeverAsked()
    {
        CatalogueStub stub(*m_server);
        CatalogueSource source = sourceFor(stub);
        // Only the scheme changes; address and port still lead to the listening stub. The empty
        // request list shows that the read is refused without asking over plain http.
        source.host.setScheme(u"http"_qs);
        QVERIFY(!await(toviraCatalogue(source)).ok());
        QVERIFY(stub.requests().isEmpty());
        // The path and the query of the configured host are replaced, not extended: "/antigo?x=1"
        // gives way to "/api/v1/downloads".
        QCOMPARE(catalogueAddress(QUrl(u"https://d.exemplo.co.mz/antigo?x=1"_qs)),
                 QUrl(u"https://d.exemplo.co.mz/api/v1/downloads"_qs));
    }
};

QTEST_GUILESS_MAIN(CatalogueReadTest)
#include "catalogue_read_test.moc"
