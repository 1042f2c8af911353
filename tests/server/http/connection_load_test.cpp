#include "raw_connection.h"
#include "support/server_harness.h"

#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

using namespace testing_support;

// Connections that never speak (or stop mid-head) cost the server a socket,
// never the service of everybody else; and one address cannot open more than
// its share.
class ConnectionLoadTest : public QObject
{
    Q_OBJECT

private:
    static void raiseOpenFileLimit()
    {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }

    static int openFileLimit()
    {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        return int(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
    }

    struct Sockets
    {
        std::vector<int> list;
        ~Sockets()
        {
            for (int socket : list)
                ::close(socket);
        }
    };

private slots:
    void initTestCase() { raiseOpenFileLimit(); }

    void idleAndStalledConnectionsStarveNobody()
    {
        if (openFileLimit() < 1400)
            QSKIP("the system allows too few open files for this test");
        Json configuration = Json::object();
        // Every connection here comes from 127.0.0.1; the cap has its own test.
        configuration["maxConnectionsPerAddress"] = 5000;
        // Long enough that every idle connection is still open while the
        // ordinary client works.
        configuration["handshakeTimeoutMs"] = 120000;
        configuration["headTimeoutMs"] = 120000;
        ServerHarness server(ServerBackend::Sqlite, ServerHarnessOptions{configuration, true});
        QVERIFY2(server.isReady(), qPrintable(server.failure()));
        const int port = server.rootUrl().port();
        const QString token = server.signInAs(QStringLiteral("manager"));
        QVERIFY(!token.isEmpty());

        Sockets idle;
        for (int i = 0; i < 1000; ++i) {
            const int socket = connectLoopback(port);
            QVERIFY2(socket >= 0, "cannot open an idle connection");
            idle.list.push_back(socket);
        }
        std::vector<std::unique_ptr<RawTlsConnection>> stalled;
        for (int i = 0; i < 200; ++i) {
            auto connection = std::make_unique<RawTlsConnection>();
            QVERIFY2(connection->open(port), "a stalled connection could not finish its handshake");
            QVERIFY(connection->send("GET /v1/branches HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthoriz"));
            stalled.push_back(std::move(connection));
        }

        for (int i = 0; i < 30; ++i) {
            const JsonReply branches = server.api("GET", QStringLiteral("/branches"), token);
            QCOMPARE(branches.status, 200);
            QCOMPARE(server.request("GET", QStringLiteral("/v1/me")).status, 401);
        }

        // The load was there all along: the server kept every connection.
        int open = 0;
        for (int socket : idle.list)
            open += stillOpen(socket) ? 1 : 0;
        for (const auto &connection : stalled)
            open += stillOpen(connection->socket()) ? 1 : 0;
        QCOMPARE(open, 1200);
    }

    void oneAddressGetsItsShareOnly()
    {
        Json configuration = Json::object();
        configuration["maxConnectionsPerAddress"] = 8;
        ServerHarness server(ServerBackend::Sqlite, ServerHarnessOptions{configuration, true});
        QVERIFY2(server.isReady(), qPrintable(server.failure()));
        const int port = server.rootUrl().port();

        // 127.0.0.2 is this machine too, but another remote address.
        Sockets held;
        for (int i = 0; i < 8; ++i) {
            const int socket = connectLoopback(port, "127.0.0.2");
            QVERIFY2(socket >= 0, "127.0.0.2 is not usable here");
            held.list.push_back(socket);
        }
        const int refused = connectLoopback(port, "127.0.0.2");
        QVERIFY(refused >= 0);
        QVERIFY(closesWithin(refused, 10000));
        ::close(refused);
        for (int socket : held.list)
            QVERIFY(stillOpen(socket));

        // Others are served as usual.
        QCOMPARE(server.request("GET", QStringLiteral("/v1/me")).status, 401);
        RawTlsConnection other;
        QVERIFY(other.open(port, "127.0.0.3"));

        // A place given back is a place for the next connection.
        ::close(held.list.back());
        held.list.pop_back();
        bool served = false;
        for (int attempt = 0; attempt < 50 && !served; ++attempt) {
            RawTlsConnection next;
            if (next.open(port, "127.0.0.2") && next.send("GET /v1/me HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"))
                served = next.readAnswer().status == 401;
            if (!served)
                QTest::qWait(100);
        }
        QVERIFY(served);
    }
};

QTEST_GUILESS_MAIN(ConnectionLoadTest)
#include "connection_load_test.moc"
