/*
 * Drives the repository's reads against a scripted transport and an in-memory store, without a
 * network. Each test builds its own fixture, scripts the answers, and then looks at one of three
 * layers: reads shared while in flight, memory copies served through cacheOnly(), and stored
 * copies that stand in when the server gives no usable answer. Copies belong to one user and one
 * cache generation, and a successful write moves the generation on. The live-read flag and the
 * activity counter are process-wide, so the flag's test has to come first.
 */
#include "core/api/api_activity.h"
#include "core/api/live_read_flag.h"
#include "repository_fixture.h"
#include "support/await.h"

#include <QRegularExpression>
#include <QTest>

using testing_support::await;

namespace {

// Parses whatever JSON it is given; several tests pass objects as well.
Json list(const char *text)
{
    return Json::parse(text);
}

} // namespace

class ReliableRepositoryReadsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the flag is process-wide and never goes off again.
    void liveReadFlagWaitsForAnAnswer();
    void identicalReadsInFlightShareOneRequest();
    void readsDifferingInQueryAreNotShared();
    void unwrapsDataList_data();
    void unwrapsDataList();
    void logsOneLinePerRead();
    void failureOutsideTheProtocolPassesWithoutLog();
    void storesEachAnswerUnderItsKey();
    void storedCopyStandsInForMissingAnswers_data();
    void storedCopyStandsInForMissingAnswers();
    void storedCopyServesTheNextStart();
    void missingAnswerWithoutStoredCopyFails();
    void anonymousReadsUseTheirOwnKeys();
    void failingStoreDoesNotFailTheRead();
    void cacheOnlyAnswersFromMemory();
    void cacheOnlyNeverUsesStoredCopies();
    void successfulWriteMovesToNewGeneration();
    void olderGenerationsLeaveMemory();
};

void ReliableRepositoryReadsTest::liveReadFlagWaitsForAnAnswer()
{
    RepositoryFixture fixture;
    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/clients"), ApiFailure(QStringLiteral("x"), 0));
    // Nothing is stored for this path, so the failure reaches the caller and the flag stays off.
    QVERIFY(!await(fixture.repository->get(QStringLiteral("/clients"))).ok());
    QVERIFY(!liveReadSucceeded());

    // A stored copy answering for the server is no live read either.
    fixture.memory.put(RepositoryFixture::cacheKey(QStringLiteral("user-1"), 0, QStringLiteral("/loans")),
                       QStringLiteral("[]"));
    // Status 0 lets the planted copy answer, so the read succeeds although the server did not
    // reply.
    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/loans"), ApiFailure(QStringLiteral("x"), 0));
    QVERIFY(await(fixture.repository->get(QStringLiteral("/loans"))).ok());
    QVERIFY(!liveReadSucceeded());

    // An empty list is a real answer and is enough to turn the flag on.
    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/clients"), list("[]"));
    QVERIFY(await(fixture.repository->get(QStringLiteral("/clients"))).ok());
    QVERIFY(liveReadSucceeded());
}

void ReliableRepositoryReadsTest::identicalReadsInFlightShareOneRequest()
{
    RepositoryFixture fixture;
    const QString path = QStringLiteral("/clients?limit=100&offset=0");
    fixture.transport.reply(QStringLiteral("GET"), path, list(R"({"data":[{"id":"a"}],"total":1})"));
    // Keeps requests unanswered until release(), so the second read starts while the first is
    // still open.
    fixture.transport.hold();
    auto first = fixture.repository->get(path);
    auto second = fixture.repository->get(path);
    QCOMPARE(apiActivity().reads(), 1);   // the shared read is not counted again
    fixture.transport.release();
    const auto one = await(std::move(first));
    const auto two = await(std::move(second));
    QVERIFY(one.ok() && two.ok());
    // Both callers get the unwrapped list, although one answer was scripted and one request made.
    QCOMPARE(*one.value, list(R"([{"id":"a"}])"));
    QCOMPARE(*two.value, *one.value);
    QCOMPARE(fixture.transport.count(QStringLiteral("GET"), path), 1);
    // The activity count must fall back to 0, or the application would seem to be reading for
    // good.
    QCOMPARE(apiActivity().reads(), 0);
}

void ReliableRepositoryReadsTest::readsDifferingInQueryAreNotShared()
{
    RepositoryFixture fixture;
    // Scripted with always() because this path is read twice in the test.
    fixture.transport.always(QStringLiteral("GET"), QStringLiteral("/clients?offset=0"), list("[1]"));
    fixture.transport.always(QStringLiteral("GET"), QStringLiteral("/clients?offset=50"), list("[2]"));
    fixture.transport.hold();
    auto first = fixture.repository->get(QStringLiteral("/clients?offset=0"));
    auto second = fixture.repository->get(QStringLiteral("/clients?offset=50"));
    fixture.transport.release();
    QCOMPARE(*await(std::move(first)).value, list("[1]"));
    QCOMPARE(*await(std::move(second)).value, list("[2]"));
    // The query is part of what identifies a read, so different offsets make two requests.
    QCOMPARE(fixture.transport.calls.size(), 2);

    // Once ended, a read is no longer shared: the next one asks again.
    QVERIFY(await(fixture.repository->get(QStringLiteral("/clients?offset=0"))).ok());
    QCOMPARE(fixture.transport.calls.size(), 3);
}

void ReliableRepositoryReadsTest::unwrapsDataList_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("result");
    // The list replaces its wrapper, so a total sent beside it does not reach the caller.
    QTest::newRow("wrapped list drops the rest") << R"({"data":[{"id":"a"}],"total":1})" << R"([{"id":"a"}])";
    QTest::newRow("bare list") << R"([{"id":"a"}])" << R"([{"id":"a"}])";
    // Unwrapping depends on data being a list; here it is an object and the answer passes through
    // whole.
    QTest::newRow("data that is no list") << R"({"data":{"id":"a"}})" << R"({"data":{"id":"a"}})";
    QTest::newRow("plain record") << R"({"id":"a","total":2})" << R"({"id":"a","total":2})";
}

void ReliableRepositoryReadsTest::unwrapsDataList()
{
    QFETCH(QString, answer);
    QFETCH(QString, result);
    RepositoryFixture fixture;
    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/x"), Json::parse(answer.toStdString()));
    const auto outcome = await(fixture.repository->get(QStringLiteral("/x")));
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, Json::parse(result.toStdString()));
}

void ReliableRepositoryReadsTest::logsOneLinePerRead()
{
    RepositoryFixture fixture;
    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/clients"), list(R"({"data":[1,2,3]})"));
    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/me"), list(R"({"id":"u"})"));
    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/loans"),
                            ApiFailure(QStringLiteral("Servidor indisponível. A operação não foi alterada."), 0));
    // The number is the length of the unwrapped list: {"data":[1,2,3]} is logged as 3. The
    // expected messages have to be registered before the reads that produce them.
    QTest::ignoreMessage(QtInfoMsg, "GET /clients -> list (3)");
    QTest::ignoreMessage(QtInfoMsg, "GET /me -> object");
    // A failed read is logged as a warning that carries the message and the status.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^GET /loans failed: Servidor indisponível\\..*status 0")));
    QVERIFY(await(fixture.repository->get(QStringLiteral("/clients"))).ok());
    QVERIFY(await(fixture.repository->get(QStringLiteral("/me"))).ok());
    QVERIFY(!await(fixture.repository->get(QStringLiteral("/loans"))).ok());
}

void ReliableRepositoryReadsTest::failureOutsideTheProtocolPassesWithoutLog()
{
    RepositoryFixture fixture;
    fixture.memory.put(RepositoryFixture::cacheKey(QStringLiteral("user-1"), 0, QStringLiteral("/x")),
                       QStringLiteral("[1]"));
    // Throws something other than ApiFailure. The copy planted above under the matching key must
    // stay unused, since this is an error in the call and not a missing answer.
    fixture.transport.onRequest = [](const ScriptedTransport::Call &) {
        throw ArgumentError(QStringLiteral("Caminho inválido."));
    };
    // Turns a warning that mentions GET into a test failure, which is how the absence of a log
    // line is checked.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("GET")));
    const auto outcome = await(fixture.repository->get(QStringLiteral("/x")));
    // The prefix comes from ArgumentError; the test passes in just the part after the colon.
    QCOMPARE(outcome.errorText(), QStringLiteral("Invalid argument(s): Caminho inválido."));
}

void ReliableRepositoryReadsTest::storesEachAnswerUnderItsKey()
{
    RepositoryFixture fixture;
    // The space, question mark and ampersand show that the path is encoded before it becomes part
    // of the key.
    const QString path = QStringLiteral("/clients?q=Ana Maria&limit=50");
    fixture.transport.reply(QStringLiteral("GET"), path, list(R"({"data":[{"id":"a"}]})"));
    QVERIFY(await(fixture.repository->get(path)).ok());
    // Written out instead of calling the fixture's cacheKey(), so that a change of format shows up
    // here. Copies already on a device would no longer be found under a new format. The 0 before
    // the encoded path is the generation.
    const QString key = QStringLiteral("orbalend.v3.5c0fe.cache.user-1.0.")
        + QString::fromLatin1(path.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
    // What is stored is the unwrapped list, so a copy can be returned later just as a live answer
    // would be.
    QCOMPARE(fixture.memory.get(key), std::optional<QString>(QStringLiteral(R"([{"id":"a"}])")));
}

void ReliableRepositoryReadsTest::storedCopyStandsInForMissingAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("answeredFromCopy");
    // 0 is no answer at all; the others say that the server could not deal with the request now.
    // For 503 the caller gets the old list, while for 404 below it gets the failure.
    for (int status : {0, 408, 425, 429, 500, 503, 504, 599})
        QTest::addRow("%d answered from the copy", status) << status << true;
    // A refusal is the server's answer: never papered over with an old copy.
    for (int status : {400, 401, 403, 404, 409, 422})
        QTest::addRow("%d passes", status) << status << false;
}

void ReliableRepositoryReadsTest::storedCopyStandsInForMissingAnswers()
{
    QFETCH(int, status);
    QFETCH(bool, answeredFromCopy);
    RepositoryFixture fixture;
    const QString path = QStringLiteral("/loans");
    fixture.transport.reply(QStringLiteral("GET"), path, list(R"([{"id":"l1"}])"));
    // This read succeeds and leaves the stored copy that the second read may fall back on.
    QVERIFY(await(fixture.repository->get(path)).ok());
    fixture.transport.reply(QStringLiteral("GET"), path, ApiFailure(QStringLiteral("falhou"), status));
    // The warning is expected in both cases: a copy that stands in does not hide the failure from
    // the log.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^GET /loans failed")));
    const auto outcome = await(fixture.repository->get(path));
    if (answeredFromCopy) {
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(*outcome.value, list(R"([{"id":"l1"}])"));
    } else {
        QCOMPARE(outcome.apiStatus(), status);
        QCOMPARE(outcome.errorText(), QStringLiteral("falhou"));
    }
}

void ReliableRepositoryReadsTest::storedCopyServesTheNextStart()
{
    RepositoryFixture fixture;
    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/me"), list(R"({"id":"user-1","name":"Ana"})"));
    QVERIFY(await(fixture.repository->get(QStringLiteral("/me"))).ok());

    // The memory store lives on while the repository starts afresh, so what answers below can come
    // from the stored copy alone.
    fixture.restart();
    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/me"),
                            ApiFailure(QStringLiteral("Servidor indisponível. A operação não foi alterada."), 0));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^GET /me failed")));
    const auto outcome = await(fixture.repository->get(QStringLiteral("/me")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(*outcome.value, list(R"({"id":"user-1","name":"Ana"})"));
    // The stored copy fills no memory copy: a cache-only read still misses.
    QCOMPARE(await(fixture.repository->cacheOnly().get(QStringLiteral("/me"))).errorText(),
             QStringLiteral("CacheMiss: /me"));
}

void ReliableRepositoryReadsTest::missingAnswerWithoutStoredCopyFails()
{
    RepositoryFixture fixture;
    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/never-read"),
                            ApiFailure(QStringLiteral("Servidor indisponível. A operação não foi alterada."), 0));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^GET /never-read failed")));
    // With nothing stored, the transport's failure is handed on with its status and text
    // unchanged.
    const auto outcome = await(fixture.repository->get(QStringLiteral("/never-read")));
    QCOMPARE(outcome.apiStatus(), 0);
    QCOMPARE(outcome.errorText(), QStringLiteral("Servidor indisponível. A operação não foi alterada."));
}

void ReliableRepositoryReadsTest::anonymousReadsUseTheirOwnKeys()
{
    RepositoryFixture fixture;
    fixture.user.reset();
    // Planted under the key this read would use, so a fallback on 401 would show up as a success.
    fixture.memory.put(RepositoryFixture::cacheKey(QStringLiteral("anonymous"), 0, QStringLiteral("/me")),
                       QStringLiteral(R"({"id":"old"})"));
    // The transport refuses a request without a user; 401 is never replaced by a copy.
    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/me"), ApiFailure(QStringLiteral("Entre novamente."), 401));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^GET /me failed")));
    QCOMPARE(await(fixture.repository->get(QStringLiteral("/me"))).apiStatus(), 401);

    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/status"), list(R"({"up":true})"));
    QVERIFY(await(fixture.repository->get(QStringLiteral("/status"))).ok());
    // Without a user the answer is still stored, with "anonymous" in the place of the user id.
    QVERIFY(fixture.memory.get(RepositoryFixture::cacheKey(QStringLiteral("anonymous"), 0, QStringLiteral("/status"))));
}

void ReliableRepositoryReadsTest::failingStoreDoesNotFailTheRead()
{
    RepositoryFixture fixture;
    // Storing the copy is an extra: when the store refuses it, the answer must still reach the
    // caller.
    fixture.memory.setWritesFail(true);
    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/clients"), list("[7]"));
    const auto outcome = await(fixture.repository->get(QStringLiteral("/clients")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(*outcome.value, list("[7]"));
}

void ReliableRepositoryReadsTest::cacheOnlyAnswersFromMemory()
{
    RepositoryFixture fixture;
    // The reference is taken before anything has been read and still sees copies made later,
    // because it looks at the repository's current state on each call.
    Repository &cached = fixture.repository->cacheOnly();
    QCOMPARE(await(cached.get(QStringLiteral("/products"))).errorText(), QStringLiteral("CacheMiss: /products"));

    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/products"), list(R"({"data":[{"id":"p"}]})"));
    QVERIFY(await(fixture.repository->get(QStringLiteral("/products"))).ok());

    int notified = 0;
    const auto listener = apiActivity().addListener([&notified] { ++notified; });
    const auto outcome = await(cached.get(QStringLiteral("/products")));
    // Removed before the checks: a failing QVERIFY returns at once and would leave a registered
    // listener holding a reference to a local variable.
    apiActivity().removeListener(listener);
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, list(R"([{"id":"p"}])"));
    QCOMPARE(fixture.transport.calls.size(), 1);   // no network
    QCOMPARE(notified, 0);                          // not counted as activity

    // Another user's copies are not this user's.
    fixture.user = QStringLiteral("user-2");
    // The user is looked up at each read, so the same reference misses as soon as the user
    // changes, although the first user's copy was just served.
    QCOMPARE(await(cached.get(QStringLiteral("/products"))).errorText(), QStringLiteral("CacheMiss: /products"));
}

void ReliableRepositoryReadsTest::cacheOnlyNeverUsesStoredCopies()
{
    RepositoryFixture fixture;
    fixture.memory.put(RepositoryFixture::cacheKey(QStringLiteral("user-1"), 0, QStringLiteral("/products")),
                       QStringLiteral("[1]"));
    // User, generation and path match the planted copy, so the miss shows that the device store is
    // not consulted at all.
    QCOMPARE(await(fixture.repository->cacheOnly().get(QStringLiteral("/products"))).errorText(),
             QStringLiteral("CacheMiss: /products"));
    // A miss does not fall through to the network either.
    QVERIFY(fixture.transport.calls.isEmpty());
}

void ReliableRepositoryReadsTest::successfulWriteMovesToNewGeneration()
{
    RepositoryFixture fixture;
    const QString loanPath = QStringLiteral("/loans/4f1c7a52-8a3e-4c51-9a55-0d1e2f3a4b5c/payments");
    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/loans"), list("[1]"));
    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/clients"), list("[2]"));
    QVERIFY(await(fixture.repository->get(QStringLiteral("/loans"))).ok());
    QVERIFY(await(fixture.repository->get(QStringLiteral("/clients"))).ok());

    // Copies stored under generation 1 by an earlier run.
    const QString staleLoans = RepositoryFixture::cacheKey(QStringLiteral("user-1"), 1, QStringLiteral("/loans"));
    // Generations count from 0 again at each start, so the number a write moves to may already
    // have copies from an earlier run. Those for the written path and its collection have to go,
    // or they could later stand in with data older than the write.
    const QString stalePayments = RepositoryFixture::cacheKey(QStringLiteral("user-1"), 1, loanPath);
    const QString staleClients = RepositoryFixture::cacheKey(QStringLiteral("user-1"), 1, QStringLiteral("/clients"));
    for (const QString &key : {staleLoans, stalePayments, staleClients})
        fixture.memory.put(key, QStringLiteral("[0]"));

    // The query is not part of the key planted above, so it must be cut off for the stale copy to
    // be found.
    fixture.transport.reply(QStringLiteral("POST"), loanPath + QStringLiteral("?notify=1"), list(R"({"id":"pay"})"));
    QVERIFY(await(fixture.repository->write(QStringLiteral("POST"), loanPath + QStringLiteral("?notify=1"),
                                            Json::object()))
                .ok());

    // One successful write moves the generation from 0 to 1.
    QCOMPARE(fixture.repository->cacheGeneration(), 1);
    // The list read under generation 0 is no longer served, so a screen cannot show it as current
    // after the write.
    QCOMPARE(await(fixture.repository->cacheOnly().get(QStringLiteral("/loans"))).errorText(),
             QStringLiteral("CacheMiss: /loans"));
    QVERIFY(!fixture.memory.get(staleLoans));
    QVERIFY(!fixture.memory.get(stalePayments));
    QVERIFY(fixture.memory.get(staleClients));   // only the written path and its collection

    fixture.transport.reply(QStringLiteral("GET"), QStringLiteral("/loans"), list("[3]"));
    QVERIFY(await(fixture.repository->get(QStringLiteral("/loans"))).ok());
    // A live read under the new generation fills the memory copy again.
    QCOMPARE(*await(fixture.repository->cacheOnly().get(QStringLiteral("/loans"))).value, list("[3]"));
}

void ReliableRepositoryReadsTest::olderGenerationsLeaveMemory()
{
    RepositoryFixture fixture;
    fixture.transport.always(QStringLiteral("GET"), QStringLiteral("/a"), list("[1]"));
    fixture.transport.always(QStringLiteral("GET"), QStringLiteral("/b"), list("[2]"));
    QVERIFY(await(fixture.repository->get(QStringLiteral("/a"))).ok());
    QVERIFY(await(fixture.repository->get(QStringLiteral("/b"))).ok());
    QCOMPARE(fixture.repository->memoryCopyCount(), 2);
    // Drops the memory copies and moves the generation on without a write.
    fixture.repository->clearReadCache();
    QCOMPARE(fixture.repository->memoryCopyCount(), 0);

    // A read that started before the generation moved brings no copy back.
    fixture.transport.hold();
    // This read belongs to the generation that the next line leaves behind, and its answer arrives
    // after that.
    auto late = fixture.repository->get(QStringLiteral("/a"));
    fixture.repository->clearReadCache();
    fixture.transport.release();
    // The caller still gets the answer; it is just not kept.
    QVERIFY(await(std::move(late)).ok());
    // Keeping the late answer would bring back data from before the cache was cleared.
    QCOMPARE(fixture.repository->memoryCopyCount(), 0);
    QCOMPARE(await(fixture.repository->cacheOnly().get(QStringLiteral("/a"))).errorText(),
             QStringLiteral("CacheMiss: /a"));
}

QTEST_GUILESS_MAIN(ReliableRepositoryReadsTest)
#include "reliable_repository_reads_test.moc"
