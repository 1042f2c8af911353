/*
 * Fires bursts of keyed POSTs at a server of the test's own and then compares three views of the
 * outcome: the answers received, the answers to the same keys sent again, and the records the
 * server lists. postBusiness only queues a request; the answers arrive in lambdas while a QTRY
 * macro runs the event loop, and they fill maps and counters local to the test. Checks on stored
 * records come after that wait. A key has to be repeated with the same business number, so that
 * the body is the same too.
 */
#include "support/server_pool.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QtTest>

#include <map>
#include <set>

using namespace testing_support;

// Keyed writes under stress against a real server: killed (SIGKILL) in the
// middle of a burst, after the restart every key either ran once or runs
// now, never twice, and whatever was answered before the kill is still
// there; one key sent many times at once runs once and the rest replay it.
class KeyedWriteCrashTest : public QObject
{
    Q_OBJECT

private:
    // The number goes into the legal name only, so equal numbers give equal bodies, and a replay
    // can be asked for by number and key.
    static Json businessBody(int number)
    {
        Json body = Json::object();
        body["legalName"] = "Rajada " + std::to_string(number) + " Lda";
        body["tradingName"] = "Rajada";
        body["registrationNumber"] = "100200";
        body["taxNumber"] = "400123456";
        body["phone"] = "84 123 4567";
        body["address"] = "Av. 24 de Julho, Maputo";
        body["activity"] = "Comércio";
        body["representative"] = "Ana Macuácua";
        return body;
    }

    // Gives -1 for an answer without a total, such as an error body, so that a failed read is not
    // taken for an empty collection.
    static qint64 totalOf(const JsonReply &reply)
    {
        return reply.body.is_object() && reply.body.contains("total") ? reply.body["total"].get<qint64>() : -1;
    }

    // A keyed POST of a business, sent without waiting for its answer.
    static QNetworkReply *postBusiness(QNetworkAccessManager &network, const ServerHarness &server, const QString &token,
                                       const QString &key, int number)
    {
        QUrl url = server.baseUrl();
        url.setPath(url.path() + QStringLiteral("/businesses"));
        QNetworkRequest request(url);
        request.setSslConfiguration(server.sslConfiguration());
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setRawHeader("Idempotency-Key", key.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json; charset=utf-8"));
        // Ends a request that gets no data for a minute, so finished is still emitted if the
        // server stops answering.
        request.setTransferTimeout(60000);
        return network.post(request, QByteArray::fromStdString(businessBody(number).dump()));
    }

    struct Sent
    {
        int number = 0;
        int status = 0;     // 0: no answer before the kill
        std::string id;     // of the record answered
    };

private slots:
    void aKillInABurstLosesAndDoublesNothing_data() { addServerBackendRows(); }
    void aKillInABurstLosesAndDoublesNothing()
    {
        QFETCH(ServerBackend, backend);
        if (backend == ServerBackend::Postgres && !ServerHarness::postgresAvailable())
            QSKIP("PostgreSQL is not available (ORBALEND_TEST_POSTGRES_URL)");
        // The test starts its own server instead of sharing one, because it kills the process and
        // counts on nobody else adding businesses.
        ServerHarness server(backend);
        QVERIFY2(server.isReady(), qPrintable(server.failure()));
        const QString token = server.signInAs(QStringLiteral("manager"));
        QVERIFY(!token.isEmpty());
        const qint64 before = totalOf(server.api("GET", QStringLiteral("/businesses?limit=1"), token));
        QVERIFY(before >= 0);

        // With 160 writes and a kill at the 40th answer, many are still queued or under way when
        // the server dies.
        constexpr int kBurst = 160;
        constexpr int kKillAfter = 40;   // answers received before the kill
        // Filled before the kill and walked after it; an entry whose status stays 0 has an unknown
        // outcome.
        std::map<QString, Sent> sent;
        QNetworkAccessManager network;
        int finished = 0;
        bool killed = false;
        bool restarted = false;
        for (int i = 0; i < kBurst; ++i) {
            const QString key = ServerHarness::newUuid();
            // Entered before sending, so a key that never gets an answer is still in the map and
            // is tried again later.
            sent[key].number = i;
            QNetworkReply *reply = postBusiness(network, server, token, key, i);
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply, key] {
                reply->deleteLater();
                if (killed)
                    return;   // anything after the kill counts as unanswered
                Sent &entry = sent[key];
                // A reply that ended without an HTTP answer has no such attribute, and toInt()
                // then gives 0, the mark for unanswered.
                entry.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                // Parsing without exceptions: a body cut short gives a value that is not an
                // object, and the id stays empty.
                const Json body = Json::parse(reply->readAll().toStdString(), nullptr, false);
                if (body.is_object() && body.contains("id"))
                    entry.id = body["id"].get<std::string>();
                // The kill comes from inside the handler of the 40th reply, while the rest of the
                // burst is open. The flag is set first, so replies that finish during or after the
                // restart leave their entries alone.
                if (++finished == kKillAfter) {
                    killed = true;
                    restarted = server.killAndRestart();
                }
            });
        }
        // Runs the event loop, without which the queued requests would neither be sent nor
        // answered.
        QTRY_VERIFY_WITH_TIMEOUT(killed, 120000);
        QVERIFY2(restarted, qPrintable(server.failure()));
        // Let the replies cut by the kill settle.
        QTest::qWait(200);

        int answeredBefore = 0;
        for (const auto &[key, entry] : sent) {
            if (entry.status == 201)
                ++answeredBefore;
            else
                QVERIFY2(entry.status == 0, qPrintable(QStringLiteral("an answer %1 before the kill").arg(entry.status)));
            // A key without an answer may have been stored before the kill or never have run. Both
            // must now end in 201, so the replay header is checked only for keys known to have
            // been answered.
            const JsonReply again = server.api("POST", QStringLiteral("/businesses"), token, businessBody(entry.number), key);
            QCOMPARE(again.status, 201);
            if (entry.status == 201) {
                QCOMPARE(again.header("idempotent-replayed"), QByteArray("true"));
                QCOMPARE(again.body["id"].get<std::string>(), entry.id);
            }
        }
        qInfo("%d of %d writes answered before the kill", answeredBefore, kBurst);
        // Each of the 40 replies counted must have been a 201; a connection error among them would
        // leave this number short.
        QVERIFY(answeredBefore >= kKillAfter);
        // The exact sum covers both faults: a lost write would leave the total below before + 160,
        // a doubled one above it.
        QCOMPARE(totalOf(server.api("GET", QStringLiteral("/businesses?limit=1"), token)), before + kBurst);
    }

    void oneKeyAtOnceRunsOnce_data() { addServerBackendRows(); }
    void oneKeyAtOnceRunsOnce()
    {
        QFETCH(ServerBackend, backend);
        if (backend == ServerBackend::Postgres && !ServerHarness::postgresAvailable())
            QSKIP("PostgreSQL is not available (ORBALEND_TEST_POSTGRES_URL)");
        ServerHarness server(backend);
        QVERIFY2(server.isReady(), qPrintable(server.failure()));
        const QString token = server.signInAs(QStringLiteral("manager"));
        const qint64 before = totalOf(server.api("GET", QStringLiteral("/businesses?limit=1"), token));

        // Qt opens up to six parallel connections to one host over HTTP/1.1, so a higher number
        // would leave copies waiting in the client.
        constexpr int kCopies = 6;   // one connection each
        const QString key = ServerHarness::newUuid();
        QNetworkAccessManager network;
        int finished = 0;
        int created = 0;
        int replayed = 0;
        std::set<std::string> ids;
        for (int i = 0; i < kCopies; ++i) {
            // The fixed number 7 makes the copies equal in body as well as in key.
            QNetworkReply *reply = postBusiness(network, server, token, key, 7);
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
                reply->deleteLater();
                // Counted before the status is looked at, so a refused copy ends the wait and
                // shows up in the check on created.
                ++finished;
                if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 201)
                    return;
                ++created;
                if (reply->rawHeader("Idempotent-Replayed") == "true")
                    ++replayed;
                const Json body = Json::parse(reply->readAll().toStdString(), nullptr, false);
                ids.insert(body.value("id", std::string()));
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished, kCopies, 60000);
        QCOMPARE(created, kCopies);   // each waited for the first, then replayed it
        QCOMPARE(replayed, kCopies - 1);
        // With five replays and one id, the single original run is the one that all six answers
        // describe.
        QCOMPARE(ids.size(), std::size_t(1));
        QCOMPARE(totalOf(server.api("GET", QStringLiteral("/businesses?limit=1"), token)), before + 1);
    }

    // Creations racing for one code counter: each answer names the code its
    // record holds, its replay names it too, and the institution's codes
    // run without gap or double.
    void racingCreationsAnswerGaplessCodes_data() { addServerBackendRows(); }
    void racingCreationsAnswerGaplessCodes()
    {
        QFETCH(ServerBackend, backend);
        if (backend == ServerBackend::Postgres && !ServerHarness::postgresAvailable())
            QSKIP("PostgreSQL is not available (ORBALEND_TEST_POSTGRES_URL)");
        ServerHarness server(backend);
        QVERIFY2(server.isReady(), qPrintable(server.failure()));
        const QString token = server.signInAs(QStringLiteral("manager"));

        constexpr int kRacing = 48;
        QNetworkAccessManager network;
        int finished = 0;
        std::map<QString, Json> answered;   // by key
        for (int i = 0; i < kRacing; ++i) {
            const QString key = ServerHarness::newUuid();
            QNetworkReply *reply = postBusiness(network, server, token, key, i);
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply, key, i] {
                reply->deleteLater();
                ++finished;
                // A failed check here only leaves the lambda. The failure is recorded, and the
                // count of answers after the wait stops the test.
                QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
                answered[key] = Json::parse(reply->readAll().toStdString(), nullptr, false);
                // Stored inside the body to rebuild the same request for the replay; it is no part
                // of the answer and is taken out before the comparison.
                answered[key]["sentNumber"] = i;
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished, kRacing, 120000);
        QCOMPARE(answered.size(), std::size_t(kRacing));

        // The year is four digits and the number at least six, padded with zeros, so the pattern
        // still holds past 999999.
        static const QRegularExpression codeShape(QStringLiteral("^[A-Z]+-\\d{4}-(\\d{6,})$"));
        // Every record of the institution, old and new, by id; their codes
        // are numbers 1…n of their year, each once.
        std::map<std::string, Json> storedCodes;
        std::map<QString, std::set<qint64>> numbersByYear;
        qint64 total = 0;
        // Reads pages of 200 until the total is covered: with 250 records the offsets are 0 and
        // 200, and an empty list ends after its first page.
        for (int offset = 0;; offset += 200) {
            const JsonReply page = server.api(
                "GET", QStringLiteral("/businesses?limit=200&offset=%1").arg(offset), token);
            QCOMPARE(page.status, 200);
            total = totalOf(page);
            for (const Json &row : page.body["data"]) {
                storedCodes[row["id"].get<std::string>()] = row["code"];
                const QString code = QString::fromStdString(row["code"].get<std::string>());
                const QRegularExpressionMatch match = codeShape.match(code);
                QVERIFY2(match.hasMatch(), qPrintable(code));
                // A code such as AB-2026-000012 puts 12 into the set of 2026. insert() reports
                // false for a number already there, so a double fails at once.
                QVERIFY2(numbersByYear[code.section(u'-', 1, 1)].insert(match.captured(1).toLongLong()).second,
                         qPrintable(code));
            }
            if (offset + 200 >= total)
                break;
        }
        qint64 counted = 0;
        for (const auto &[year, numbers] : numbersByYear) {
            QCOMPARE(*numbers.begin(), qint64(1));
            // The numbers are distinct and start at 1, so the largest equals their count only if
            // none is missing: 1, 2, 4 has three members but ends at 4.
            QCOMPARE(*numbers.rbegin(), qint64(numbers.size()));
            counted += qint64(numbers.size());
        }
        // Shows that the pages together returned as many records as the total claims, so the gap
        // check saw them all.
        QCOMPARE(counted, total);

        // Each answer names its record's code, and so does its replay.
        std::set<std::string> answeredCodes;
        for (auto &[key, body] : answered) {
            QVERIFY2(body.is_object() && body.contains("code") && body["code"].is_string(), body.dump().c_str());
            answeredCodes.insert(body["code"].get<std::string>());
            const int number = body["sentNumber"].get<int>();
            body.erase("sentNumber");
            // An id that was not listed gives a null value here, which differs from the code and
            // fails the comparison.
            QCOMPARE(storedCodes[body["id"].get<std::string>()], body["code"]);
            const JsonReply replay = server.api("POST", QStringLiteral("/businesses"), token, businessBody(number), key);
            QCOMPARE(replay.header("idempotent-replayed"), QByteArray("true"));
            // The whole body has to match, not just id and code: the replay repeats the first
            // answer.
            QCOMPARE(replay.body, body);
        }
        QCOMPARE(answeredCodes.size(), std::size_t(kRacing));
    }
};

QTEST_GUILESS_MAIN(KeyedWriteCrashTest)
#include "keyed_write_crash_test.moc"
