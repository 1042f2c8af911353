#include "raw_connection.h"
#include "support/server_harness.h"

#include <QTest>

using namespace testing_support;

// Writes run on threads of their own: a write that holds its thread (here a
// test delay, in real use a wait for its commit group) leaves the read
// threads free, even with one read thread and one write thread.
class HandlerLanesTest : public QObject
{
    Q_OBJECT

private slots:
    void aSlowWriteLeavesReadsFree()
    {
        Json configuration = Json::object();
        configuration["handlerThreads"] = 1;
        configuration["writeHandlerThreads"] = 1;
        ServerHarness server(ServerBackend::Sqlite, ServerHarnessOptions{configuration, true});
        QVERIFY2(server.isReady(), qPrintable(server.failure()));
        const QString token = server.signInAs(QStringLiteral("manager"));
        QVERIFY(!token.isEmpty());

        const QByteArray cancelPath = "/v1/operations/" + ServerHarness::newUuid().toLatin1() + "/cancel";
        Json delay = Json::object();
        delay["kind"] = "delay";
        delay["method"] = "POST";
        delay["path"] = cancelPath.toStdString();
        delay["delayMs"] = 8000;
        QCOMPARE(server.programFault(delay).status, 200);

        RawTlsConnection slowWrite;
        QVERIFY(slowWrite.open(server.rootUrl().port()));
        QVERIFY(slowWrite.send("POST " + cancelPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
                               + token.toLatin1() + "\r\n\r\n"));

        // Answered while the write still holds the only write thread: the
        // access log has no line of the write yet (one is written per answer).
        QCOMPARE(server.api("GET", QStringLiteral("/me"), token).status, 200);
        const QString log = server.serverLog();
        QVERIFY2(log.contains(u"GET /v1/me 200"_qs), qPrintable(log.right(2000)));
        QVERIFY2(!log.contains(QString::fromLatin1(cancelPath)), qPrintable(log.right(2000)));

        QCOMPARE(slowWrite.readAnswer(30000).status, 200);
    }
};

QTEST_GUILESS_MAIN(HandlerLanesTest)
#include "handler_lanes_test.moc"
