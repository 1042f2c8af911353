/*
 * Drives the repository's writes through a scripted transport, a local store, a settable clock and
 * a settable user, and checks what is sent, what stays stored and what the caller gets back. The
 * rule under test is that a write is stored with its own key before it is sent, and that an answer
 * which leaves the outcome open keeps it stored under that key. Many tests begin with
 * leaveUnconfirmedPayment, which leaves key 1 behind, then script the operations record, a resend
 * or a cancel and trigger one action. Replies have to be scripted before the call that uses them.
 * The activity counter is shared by the whole process, so tests that read it rely on earlier ones
 * having brought it back to zero.
 */
#include "core/api/api_activity.h"
#include "repository_fixture.h"
#include "support/await.h"

#include <QTest>

using testing_support::await;
using Reply = ScriptedTransport::Reply;

namespace {

const QString kPayments = QStringLiteral("/payments");
const QString kClients = QStringLiteral("/clients");
// Compared word for word with errorText(). In the leftover table it goes with status 0, even where
// the server answered 401 or 503, because it reports the blocked new write and not the answer that
// blocked it.
const QString kUnconfirmedExists = QStringLiteral(
    "Existe uma operação por confirmar. Abra Pendências e consulte o resultado antes de criar outra.");

Json body(const char *text)
{
    return Json::parse(text);
}

// Path of the record kept for one write, addressed by that write's key. A test that expects a
// question about key 1 scripts GET on operationsPath(1), and cancelling uses the same path with
// "/cancel" added.
QString operationsPath(int keyNumber)
{
    return QStringLiteral("/operations/") + RepositoryFixture::keyNumber(keyNumber);
}

// Status 0 means that no HTTP answer came. It says nothing about whether the server ran the write,
// so the write has to stay stored, unlike after a 422.
ApiFailure noAnswer()
{
    return ApiFailure(QStringLiteral("Sem resposta do servidor. A operação não está confirmada; consulte Pendências."), 0);
}

// Leaves one unconfirmed write of user-1 (key 1): a payment whose answer went missing.
void leaveUnconfirmedPayment(RepositoryFixture &fixture)
{
    // The reply has to be queued first, because the write below uses it up. Replies scripted for
    // POST /payments after this helper therefore serve a resend.
    fixture.transport.reply(QStringLiteral("POST"), kPayments, noAnswer());
    const auto outcome = await(fixture.repository->write(QStringLiteral("POST"), kPayments, body(R"({"amountCents":500})")));
    QCOMPARE(outcome.apiStatus(), 0);
    // Callers build on this state: one POST in transport.calls, one key made and key 1 stored.
    // Their call counts and indexes start from it, so a resend makes two POSTs and the next
    // request is calls.at(1).
    QCOMPARE(fixture.storedKeys(), QStringList{RepositoryFixture::keyNumber(1)});
}

} // namespace

// Qt Test runs each private slot as a test and feeds a slot from the one named after it with
// _data. A new test has to be declared here as well as defined, and renaming a table-driven test
// means renaming its _data slot too.
class ReliableRepositoryWritesTest : public QObject
{
    Q_OBJECT

private slots:
    void storesTheWriteBeforeSendingIt();
    void refusedLocalStoreSendsNothing();
    void answerDecidesWhetherTheWriteStaysStored_data();
    void answerDecidesWhetherTheWriteStaysStored();
    void sameWriteAgainIsResentWithItsFirstKey();
    void sameWriteAgainReturnsRecordedResult();
    void leftoverWriteIsSettledBeforeANewOne_data();
    void leftoverWriteIsSettledBeforeANewOne();
    void lostAnswerIsSettledAndNeverSentTwice();
    void pendingWriteSurvivesRestart();
    void retryOfAnotherUsersWriteIsRefused();
    void staleRetryRemovesOnlyItsOwnKey();
    void retryFollowsTheOperationsRecord_data();
    void retryFollowsTheOperationsRecord();
    void cancelCarriesTheWritesOwnKey();
    void cancelOutcomes_data();
    void cancelOutcomes();
    void cancelRefusesForeignOrMalformedWrites_data();
    void cancelRefusesForeignOrMalformedWrites();
    void cancelOfAStaleListingKeepsOtherWrites();
    void storedKeyThatIsNoUuidNeverReachesAPath_data();
    void storedKeyThatIsNoUuidNeverReachesAPath();
    void writesRunOneAfterAnotherInCallOrder();
    void failedStepDoesNotBlockTheNext();
    void identicalWritesInFlightSendOnce();
    void pendingListOfSignedInUserOnly();
    void storedElementWithoutTimeReadsNow();
    void nonObjectBodyIsRefused();
    void documentsAndOnboardingBypassTheQueue();
    void failedWriteStillEndsItsActivity();
    void workInFlightEndsWhenTheRepositoryIsGone();
};

// Checks the order of storing and sending by looking at the store from inside the transport's
// request callback. Looking only after the answer would prove nothing, since the accepted write is
// gone from the store by then.
void ReliableRepositoryWritesTest::storesTheWriteBeforeSendingIt()
{
    RepositoryFixture fixture;
    Json storedWhileSending;
    fixture.transport.onRequest = [&](const ScriptedTransport::Call &) { storedWhileSending = fixture.storedList(); };
    fixture.transport.reply(QStringLiteral("POST"), kPayments, body(R"({"id":"pay-1"})"));
    const auto outcome =
        await(fixture.repository->write(QStringLiteral("POST"), kPayments, body(R"({"loanId":"l","amountCents":500})")));

    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(*outcome.value, body(R"({"id":"pay-1"})"));
    // The stored element holds all that a later resend needs: key, user, method, path and body.
    // createdAt comes from the fixture's clock, in UTC with milliseconds, and later decides how an
    // "unknown" record is treated.
    QCOMPARE(storedWhileSending,
             body(R"([{"key":"00000000-0000-4000-8000-000000000001","userId":"user-1","method":"POST",
                      "path":"/payments","body":{"loanId":"l","amountCents":500},
                      "createdAt":"2026-12-01T09:00:00.000Z"}])"));
    const auto &call = fixture.transport.calls.at(0);
    QCOMPARE(call.idempotencyKey, RepositoryFixture::keyNumber(1));
    // The request names the user the write was stored for, so the stored element and the call have
    // to agree on user-1.
    QCOMPARE(call.expectedUser, std::optional<QString>(QStringLiteral("user-1")));
    QCOMPARE(call.body, std::optional<Json>(body(R"({"loanId":"l","amountCents":500})")));
    QCOMPARE(fixture.storedList(), Json::array());
}

// If the write cannot be stored it must not be sent either: should its answer go missing, no key
// would be left with which to ask about it or resend it.
void ReliableRepositoryWritesTest::refusedLocalStoreSendsNothing()
{
    RepositoryFixture fixture;
    fixture.memory.setWritesFail(true);
    const auto outcome = await(fixture.repository->write(QStringLiteral("POST"), kPayments, Json::object()));
    QCOMPARE(outcome.errorText(), QStringLiteral("Bad state: Não foi possível guardar os dados locais."));
    QVERIFY(fixture.transport.calls.isEmpty());
}

// Splits the answers by whether they settle the write. After 0, 401, 408, 425, 429 or a 5xx the
// same write may still succeed or may already have run, so key 1 stays. After 400, 403, 404, 409
// or 422 it is refused and key 1 is removed.
void ReliableRepositoryWritesTest::answerDecidesWhetherTheWriteStaysStored_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("stays");
    for (int status : {0, 401, 408, 425, 429, 500, 503})
        QTest::addRow("%d leaves the outcome open", status) << status << true;
    for (int status : {400, 403, 404, 409, 422})
        QTest::addRow("%d refuses for good", status) << status << false;
}

void ReliableRepositoryWritesTest::answerDecidesWhetherTheWriteStaysStored()
{
    QFETCH(int, status);
    QFETCH(bool, stays);
    RepositoryFixture fixture;
    fixture.transport.reply(QStringLiteral("POST"), kPayments, ApiFailure(QStringLiteral("falhou"), status));
    const auto outcome = await(fixture.repository->write(QStringLiteral("POST"), kPayments, Json::object()));
    // Status and text reach the caller unchanged in both groups. Only the stored list tells an
    // open outcome from a final refusal.
    QCOMPARE(outcome.apiStatus(), status);
    QCOMPARE(outcome.errorText(), QStringLiteral("falhou"));
    QCOMPARE(fixture.storedKeys(), stays ? QStringList{RepositoryFixture::keyNumber(1)} : QStringList{});
}

// Repeating the same method, path and body while the first write is unconfirmed counts as the same
// operation. A fresh key would let the server take it for a second payment of 500.
void ReliableRepositoryWritesTest::sameWriteAgainIsResentWithItsFirstKey()
{
    RepositoryFixture fixture;
    leaveUnconfirmedPayment(fixture);
    fixture.transport.reply(QStringLiteral("GET"), operationsPath(1), body(R"({"status":"unknown"})"));
    fixture.transport.reply(QStringLiteral("POST"), kPayments, body(R"({"id":"pay-1"})"));
    const auto outcome = await(fixture.repository->write(QStringLiteral("POST"), kPayments, body(R"({"amountCents":500})")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(fixture.keysMade, 1);   // no second write was created
    // The calls are the unanswered POST at 0, the question about the record at 1 and the resend at
    // 2. The resend follows only because the record says "unknown".
    QCOMPARE(fixture.transport.calls.size(), 3);
    QCOMPARE(fixture.transport.calls.at(1).path, operationsPath(1));   // asked before resending
    QCOMPARE(fixture.transport.calls.at(2).idempotencyKey, RepositoryFixture::keyNumber(1));
    QCOMPARE(fixture.storedKeys(), QStringList{});
}

void ReliableRepositoryWritesTest::sameWriteAgainReturnsRecordedResult()
{
    RepositoryFixture fixture;
    leaveUnconfirmedPayment(fixture);
    // A confirmed record already carries the answer, so its "result" member becomes the outcome of
    // the repeated write and nothing is resent. The http_status beside it is not part of that
    // value.
    fixture.transport.reply(QStringLiteral("GET"), operationsPath(1),
                            body(R"({"status":"confirmed","result":{"id":"pay-1"},"http_status":201})"));
    const auto outcome = await(fixture.repository->write(QStringLiteral("POST"), kPayments, body(R"({"amountCents":500})")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(*outcome.value, body(R"({"id":"pay-1"})"));
    QCOMPARE(fixture.transport.count(QStringLiteral("POST"), kPayments), 1);
    QCOMPARE(fixture.storedKeys(), QStringList{});
}

// Each row leaves a payment unconfirmed and then writes a different thing, a client. The row
// states what the record of the payment says, whether the payment is resent, and whether the
// client may go out. A failure text means the client write is blocked.
void ReliableRepositoryWritesTest::leftoverWriteIsSettledBeforeANewOne_data()
{
    QTest::addColumn<Reply>("record");            // the operations read's answer
    QTest::addColumn<bool>("leftoverIsRecent");   // created after the server began recording every write
    QTest::addColumn<int>("resendStatus");        // -1: the leftover is not resent; 200: resent and accepted
    QTest::addColumn<QString>("failure");         // empty: the new write is sent and succeeds
    QTest::addColumn<int>("failureStatus");
    QTest::addColumn<bool>("leftoverStays");

    const auto status = [](const char *text) { return Reply(Json::parse(std::string(R"({"status":")") + text + "\"}")); };
    const QString none;
    // These three statuses are final, so the leftover is dropped without a resend and the new
    // write goes out. Even "failed" is not tried again here, whereas an explicit retry does resend
    // it.
    QTest::newRow("confirmed") << status("confirmed") << true << -1 << none << -1 << false;
    QTest::newRow("cancelled") << status("cancelled") << true << -1 << none << -1 << false;
    QTest::newRow("failed") << status("failed") << true << -1 << none << -1 << false;
    // A write still being processed blocks the new one with a message of its own and status 425,
    // so the caller can tell "wait a little" from "go and check the pending list".
    QTest::newRow("pending") << status("pending") << true << -1
                             << QStringLiteral("A operação anterior ainda está a ser processada. Aguarde alguns segundos e tente de novo.")
                             << 425 << true;
    // For a recent write, "unknown" means the server never saw it, so it is resent under key 1
    // before the new one. The resend's answer then decides: 200 and 422 both settle it and let the
    // client through, while 503 leaves it open and blocks the client.
    QTest::newRow("unknown and recent: resent first") << status("unknown") << true << 200 << none << -1 << false;
    QTest::newRow("unknown and recent, resend unanswered") << status("unknown") << true << 503 << kUnconfirmedExists << 0 << true;
    QTest::newRow("unknown and recent, resend refused") << status("unknown") << true << 422 << none << -1 << false;
    // Before the server recorded every write, a missing record does not prove that the write never
    // ran. Resending could run it twice, so it stays stored and blocks the new write.
    QTest::newRow("unknown but older") << status("unknown") << false << -1 << kUnconfirmedExists << 0 << true;
    // An answer without a usable status, or one that is not an object, settles nothing. It is
    // treated like a missing answer, so the leftover is neither dropped nor resent.
    QTest::newRow("no status") << Reply(Json::object()) << true << -1 << kUnconfirmedExists << 0 << true;
    QTest::newRow("record that is no object") << Reply(Json::array()) << true << -1 << kUnconfirmedExists << 0 << true;
    // These refusals of the record request count as final: the leftover is dropped without a
    // resend and the new write goes out with key 2.
    QTest::newRow("404: no record") << Reply(ApiFailure(QStringLiteral("x"), 404)) << true << -1 << none << -1 << false;
    QTest::newRow("400: refused") << Reply(ApiFailure(QStringLiteral("x"), 400)) << true << -1 << none << -1 << false;
    QTest::newRow("403: refused") << Reply(ApiFailure(QStringLiteral("x"), 403)) << true << -1 << none << -1 << false;
    // Here the question itself got no usable answer, so the leftover stays. The caller sees the
    // general text with status 0, not the "x" or the 401 or 503 of the failed read.
    QTest::newRow("no answer") << Reply(ApiFailure(QStringLiteral("x"), 0)) << true << -1 << kUnconfirmedExists << 0 << true;
    QTest::newRow("401") << Reply(ApiFailure(QStringLiteral("x"), 401)) << true << -1 << kUnconfirmedExists << 0 << true;
    QTest::newRow("503") << Reply(ApiFailure(QStringLiteral("x"), 503)) << true << -1 << kUnconfirmedExists << 0 << true;
    // Unlike the three rows above, 425 reaches the caller with its own text and status, because it
    // says the earlier write is still running.
    QTest::newRow("425 passes") << Reply(ApiFailure(QStringLiteral("ainda"), 425)) << true << -1 << QStringLiteral("ainda") << 425 << true;
}

void ReliableRepositoryWritesTest::leftoverWriteIsSettledBeforeANewOne()
{
    QFETCH(Reply, record);
    QFETCH(bool, leftoverIsRecent);
    QFETCH(int, resendStatus);
    QFETCH(QString, failure);
    QFETCH(int, failureStatus);
    QFETCH(bool, leftoverStays);

    RepositoryFixture fixture;
    // The clock has to be set before the leftover is made, since the write is stored with the time
    // of that moment. The limit itself counts as recent, and one millisecond earlier counts as
    // older, so the two values test both sides of the boundary.
    fixture.clock.set(leftoverIsRecent ? ReliableRepository::serverRecordsAllWrites()
                                       : ReliableRepository::serverRecordsAllWrites().addMSecs(-1));
    leaveUnconfirmedPayment(fixture);
    fixture.clock.set(QDateTime(QDate(2026, 12, 2), QTime(10, 0), Qt::UTC));

    fixture.transport.reply(QStringLiteral("GET"), operationsPath(1), record);
    // A resend reply is scripted only for rows that expect one: 200 gives a success, another
    // positive status a failure, and -1 scripts nothing.
    if (resendStatus == 200)
        fixture.transport.reply(QStringLiteral("POST"), kPayments, body(R"({"id":"pay-1"})"));
    else if (resendStatus > 0)
        fixture.transport.reply(QStringLiteral("POST"), kPayments, ApiFailure(QStringLiteral("x"), resendStatus));
    // Scripted in every row, also where the client must not be sent. In those rows the check for
    // zero POSTs to /clients shows that it was held back.
    fixture.transport.reply(QStringLiteral("POST"), kClients, body(R"({"id":"client-1"})"));

    const auto outcome = await(fixture.repository->write(QStringLiteral("POST"), kClients, body(R"({"name":"Ana"})")));

    // The first POST comes from the helper, so a resend makes two. It is calls.at(2), after the
    // unanswered POST at 0 and the record request at 1.
    QCOMPARE(fixture.transport.count(QStringLiteral("POST"), kPayments), resendStatus > 0 ? 2 : 1);
    if (resendStatus > 0)
        QCOMPARE(fixture.transport.calls.at(2).idempotencyKey, RepositoryFixture::keyNumber(1));
    if (failure.isEmpty()) {
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(fixture.transport.calls.last().path, kClients);
        // The new write has a key of its own. Key 2 shows that settling the leftover used up no
        // extra key.
        QCOMPARE(fixture.transport.calls.last().idempotencyKey, RepositoryFixture::keyNumber(2));
        QCOMPARE(fixture.storedKeys(), QStringList{});
    } else {
        QCOMPARE(outcome.errorText(), failure);
        QCOMPARE(outcome.apiStatus(), failureStatus);
        QCOMPARE(fixture.transport.count(QStringLiteral("POST"), kClients), 0);
        // A blocked write is refused before it gets a key. If it were stored first, every blocked
        // attempt would add one more unconfirmed write.
        QCOMPARE(fixture.keysMade, 1);   // nothing new stored
        QCOMPARE(fixture.storedKeys(), leftoverStays ? QStringList{RepositoryFixture::keyNumber(1)} : QStringList{});
    }
}

// The case the stored key exists for: the payment ran but its answer was lost. The next write
// finds this out from the record, so the payment count stays at one.
void ReliableRepositoryWritesTest::lostAnswerIsSettledAndNeverSentTwice()
{
    RepositoryFixture fixture;
    leaveUnconfirmedPayment(fixture);
    // The server ran it; only the answer was lost.
    fixture.transport.reply(QStringLiteral("GET"), operationsPath(1),
                            body(R"({"status":"confirmed","result":{"id":"pay-1"}})"));
    fixture.transport.reply(QStringLiteral("POST"), kClients, body(R"({"id":"client-1"})"));
    QVERIFY(await(fixture.repository->write(QStringLiteral("POST"), kClients, Json::object())).ok());
    QCOMPARE(fixture.transport.count(QStringLiteral("POST"), kPayments), 1);
    QCOMPARE(fixture.storedKeys(), QStringList{});
}

// Key and body have to come back after restart(), because a retry can only be recognised by the
// server if it carries the first key. The listed element is handed straight to retry, as a pending
// list would do.
void ReliableRepositoryWritesTest::pendingWriteSurvivesRestart()
{
    RepositoryFixture fixture;
    leaveUnconfirmedPayment(fixture);
    fixture.restart();

    const auto listed = await(fixture.repository->pending());
    QVERIFY(listed.ok());
    QCOMPARE(listed.value->size(), 1);
    QCOMPARE(listed.value->first().key, RepositoryFixture::keyNumber(1));
    QCOMPARE(listed.value->first().body, body(R"({"amountCents":500})"));

    fixture.transport.reply(QStringLiteral("GET"), operationsPath(1), body(R"({"status":"unknown"})"));
    fixture.transport.reply(QStringLiteral("POST"), kPayments, body(R"({"id":"pay-1"})"));
    QVERIFY(await(fixture.repository->retry(listed.value->first())).ok());
    QCOMPARE(fixture.transport.calls.last().idempotencyKey, RepositoryFixture::keyNumber(1));
    QCOMPARE(fixture.storedKeys(), QStringList{});
}

void ReliableRepositoryWritesTest::retryOfAnotherUsersWriteIsRefused()
{
    RepositoryFixture fixture;
    leaveUnconfirmedPayment(fixture);
    // Listed while user-1 is signed in and used after the switch to user-2. The write's own user
    // is compared with the signed-in one, and the refusal leaves the write stored for its owner.
    const PendingWrite write = await(fixture.repository->pending()).value->first();
    fixture.user = QStringLiteral("user-2");
    const auto outcome = await(fixture.repository->retry(write));
    QCOMPARE(outcome.errorText(), QStringLiteral("Esta operação pertence a outro utilizador."));
    QCOMPARE(outcome.apiStatus(), 403);
    QCOMPARE(fixture.storedKeys(), QStringList{RepositoryFixture::keyNumber(1)});
}

// A retry looks for the key in the stored list before it asks the server. Key 99 is not there, so
// the call fails with no new request, leaving calls at 1, and key 1 is untouched.
void ReliableRepositoryWritesTest::staleRetryRemovesOnlyItsOwnKey()
{
    RepositoryFixture fixture;
    leaveUnconfirmedPayment(fixture);
    PendingWrite stale = await(fixture.repository->pending()).value->first();
    stale.key = RepositoryFixture::keyNumber(99);   // a listing of a write that is gone
    const auto outcome = await(fixture.repository->retry(stale));
    QCOMPARE(outcome.errorText(), QStringLiteral("A pendência local já não existe e foi removida. Tente novamente."));
    QCOMPARE(outcome.apiStatus(), 0);
    QCOMPARE(fixture.storedKeys(), QStringList{RepositoryFixture::keyNumber(1)});
    QCOMPARE(fixture.transport.calls.size(), 1);
}

// An explicit retry is freer than settling a leftover: "pending" and "failed" are resent here,
// though neither is resent ahead of a new write. The resend's answer then decides as for a first
// send, so 422 removes the key and 503 keeps it.
void ReliableRepositoryWritesTest::retryFollowsTheOperationsRecord_data()
{
    QTest::addColumn<Reply>("record");
    QTest::addColumn<int>("sendStatus");   // -1 not sent, else the status of the resend's answer
    QTest::addColumn<QString>("result");   // JSON text of the result, or the failure text
    QTest::addColumn<bool>("stays");
    QTest::newRow("confirmed: recorded result") << Reply(body(R"({"status":"confirmed","result":{"id":"r"}})")) << -1
                                                << R"({"id":"r"})" << false;
    QTest::newRow("cancelled") << Reply(body(R"({"status":"cancelled"})")) << -1
                               << "A operação foi cancelada antes de ser executada." << false;
    QTest::newRow("pending: resent") << Reply(body(R"({"status":"pending"})")) << 200 << R"({"id":"sent"})" << false;
    QTest::newRow("failed: resent") << Reply(body(R"({"status":"failed"})")) << 422 << "recusado" << false;
    QTest::newRow("unknown: resent, unanswered") << Reply(body(R"({"status":"unknown"})")) << 503 << "recusado" << true;
    // The server has no record: the stored write is dropped whatever the resend gives.
    QTest::newRow("404: dropped, then resent") << Reply(ApiFailure(QStringLiteral("x"), 404)) << 503 << "recusado" << false;
    // When the record request gets no answer, its failure is returned as it is and nothing is
    // resent, since the server may already have run the write.
    QTest::newRow("no answer: kept") << Reply(ApiFailure(QStringLiteral("sem resposta"), 0)) << -1 << "sem resposta" << true;
}

void ReliableRepositoryWritesTest::retryFollowsTheOperationsRecord()
{
    QFETCH(Reply, record);
    QFETCH(int, sendStatus);
    QFETCH(QString, result);
    QFETCH(bool, stays);
    RepositoryFixture fixture;
    leaveUnconfirmedPayment(fixture);
    const PendingWrite write = await(fixture.repository->pending()).value->first();
    fixture.transport.reply(QStringLiteral("GET"), operationsPath(1), record);
    if (sendStatus == 200)
        fixture.transport.reply(QStringLiteral("POST"), kPayments, body(R"({"id":"sent"})"));
    else if (sendStatus > 0)
        fixture.transport.reply(QStringLiteral("POST"), kPayments, ApiFailure(QStringLiteral("recusado"), sendStatus));

    const auto outcome = await(fixture.repository->retry(write));
    if (outcome.ok())
        QCOMPARE(QString::fromStdString(outcome.value->dump()), result);
    else
        QCOMPARE(outcome.errorText(), result);
    // Only the text for a cancelled operation begins with a capital A, so this picks out that one
    // row and checks its 409. A new row whose result begins with A would be held to 409 as well.
    if (result.startsWith(u'A'))
        QCOMPARE(outcome.apiStatus(), 409);
    QCOMPARE(fixture.transport.count(QStringLiteral("POST"), kPayments), sendStatus > 0 ? 2 : 1);
    if (sendStatus > 0)
        QCOMPARE(fixture.transport.calls.last().idempotencyKey, RepositoryFixture::keyNumber(1));
    QCOMPARE(fixture.storedKeys(), stays ? QStringList{RepositoryFixture::keyNumber(1)} : QStringList{});
}

// Cancelling posts directly to the record's "/cancel" path without reading the record first. It
// sends the key of the write being cancelled, names the user and has no body.
void ReliableRepositoryWritesTest::cancelCarriesTheWritesOwnKey()
{
    RepositoryFixture fixture;
    leaveUnconfirmedPayment(fixture);
    const PendingWrite write = await(fixture.repository->pending()).value->first();
    const QString cancelPath = operationsPath(1) + QStringLiteral("/cancel");
    fixture.transport.reply(QStringLiteral("POST"), cancelPath, body(R"({"status":"cancelled"})"));
    const auto outcome = await(fixture.repository->cancel(write));
    QCOMPARE(outcome.value, std::optional<QString>(QStringLiteral("cancelled")));
    const auto &call = fixture.transport.calls.last();
    QCOMPARE(call.path, cancelPath);
    QCOMPARE(call.idempotencyKey, RepositoryFixture::keyNumber(1));
    QCOMPARE(call.expectedUser, std::optional<QString>(QStringLiteral("user-1")));
    QVERIFY(!call.body);
}

// Both "confirmed" and "cancelled" end the matter, so the key is removed and the status is
// returned for the caller to tell them apart. Any other answer in the table keeps the write
// stored, because it may still run.
void ReliableRepositoryWritesTest::cancelOutcomes_data()
{
    QTest::addColumn<Reply>("answer");
    QTest::addColumn<QString>("result");   // the status text, or the failure text
    QTest::addColumn<bool>("stays");
    QTest::newRow("already executed") << Reply(body(R"({"status":"confirmed"})")) << "confirmed" << false;
    QTest::newRow("cancelled") << Reply(body(R"({"status":"cancelled"})")) << "cancelled" << false;
    QTest::newRow("other status") << Reply(body(R"({"status":"pending"})")) << "Resultado desconhecido." << true;
    // The answer is the bare JSON string "cancelled", not an object with a status. It must not
    // pass for a cancellation, though the word matches.
    QTest::newRow("no object") << Reply(body(R"("cancelled")")) << "Resultado desconhecido." << true;
    QTest::newRow("still processing") << Reply(ApiFailure(QStringLiteral("ainda"), 425)) << "ainda" << true;
}

void ReliableRepositoryWritesTest::cancelOutcomes()
{
    QFETCH(Reply, answer);
    QFETCH(QString, result);
    QFETCH(bool, stays);
    RepositoryFixture fixture;
    leaveUnconfirmedPayment(fixture);
    const PendingWrite write = await(fixture.repository->pending()).value->first();
    fixture.transport.reply(QStringLiteral("POST"), operationsPath(1) + QStringLiteral("/cancel"), answer);
    const auto outcome = await(fixture.repository->cancel(write));
    QCOMPARE(outcome.ok() ? *outcome.value : outcome.errorText(), result);
    QCOMPARE(fixture.storedKeys(), stays ? QStringList{RepositoryFixture::keyNumber(1)} : QStringList{});
}

// Both rows change one thing about a valid listing, the signed-in user or the key. Each must fail
// locally, leaving the helper's POST as the only call and key 1 still stored.
void ReliableRepositoryWritesTest::cancelRefusesForeignOrMalformedWrites_data()
{
    QTest::addColumn<QString>("signedIn");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("status");
    QTest::newRow("another user") << "user-2" << RepositoryFixture::keyNumber(1)
                                  << "Operação de outro utilizador." << 403;
    // A key read back from the device goes into a write path only as a UUID.
    QTest::newRow("key that is no UUID") << "user-1" << "../../users/x"
                                         << "A pendência local tem uma chave inválida." << 0;
}

void ReliableRepositoryWritesTest::cancelRefusesForeignOrMalformedWrites()
{
    QFETCH(QString, signedIn);
    QFETCH(QString, key);
    QFETCH(QString, failure);
    QFETCH(int, status);
    RepositoryFixture fixture;
    leaveUnconfirmedPayment(fixture);
    PendingWrite write = await(fixture.repository->pending()).value->first();
    write.key = key;
    fixture.user = signedIn;
    const auto outcome = await(fixture.repository->cancel(write));
    QCOMPARE(outcome.errorText(), failure);
    QCOMPARE(outcome.apiStatus(), status);
    QCOMPARE(fixture.transport.calls.size(), 1);
    QCOMPARE(fixture.storedKeys(), QStringList{RepositoryFixture::keyNumber(1)});
}

// The server accepts the cancel of key 42, which is not stored here. Removal goes by key, so the
// unrelated key 1 stays; clearing the list or dropping its first element would lose an open
// payment.
void ReliableRepositoryWritesTest::cancelOfAStaleListingKeepsOtherWrites()
{
    RepositoryFixture fixture;
    leaveUnconfirmedPayment(fixture);
    PendingWrite stale = await(fixture.repository->pending()).value->first();
    stale.key = RepositoryFixture::keyNumber(42);
    fixture.transport.reply(QStringLiteral("POST"), operationsPath(42) + QStringLiteral("/cancel"),
                            body(R"({"status":"cancelled"})"));
    QCOMPARE(await(fixture.repository->cancel(stale)).value, std::optional<QString>(QStringLiteral("cancelled")));
    QCOMPARE(fixture.storedKeys(), QStringList{RepositoryFixture::keyNumber(1)});
}

// The three ways by which a stored key could get into a request path: an explicit retry, a repeat
// of the same write, and a different write that settles the leftover first.
void ReliableRepositoryWritesTest::storedKeyThatIsNoUuidNeverReachesAPath_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("retry from the pending list") << "retry";
    QTest::newRow("the same write again") << "same write";
    QTest::newRow("another write settles the leftover first") << "other write";
}

void ReliableRepositoryWritesTest::storedKeyThatIsNoUuidNeverReachesAPath()
{
    QFETCH(QString, action);
    RepositoryFixture fixture;
    leaveUnconfirmedPayment(fixture);
    // The device's store was tampered with: its key would address another route.
    const QString tampered = QStringLiteral("../../users/x");
    // Only the key changes; user, method, path and body still match. The "same write" action
    // therefore still finds the leftover and has to stop at its key.
    Json list = fixture.storedList();
    list[0]["key"] = tampered.toStdString();
    fixture.memory.put(RepositoryFixture::pendingKey(QStringLiteral("user-1")), QString::fromStdString(list.dump()));
    const PendingWrite write = await(fixture.repository->pending()).value->first();
    // Listing does not check the key, so the bad element stays visible. The check comes when the
    // key is about to be used.
    QCOMPARE(write.key, tampered);

    testing_support::Outcome<Json> outcome;
    if (action == QLatin1String("retry"))
        outcome = await(fixture.repository->retry(write));
    else if (action == QLatin1String("same write"))
        outcome = await(fixture.repository->write(QStringLiteral("POST"), kPayments, body(R"({"amountCents":500})")));
    else
        outcome = await(fixture.repository->write(QStringLiteral("POST"), kClients, body(R"({"name":"Ana"})")));
    QCOMPARE(outcome.errorText(), QStringLiteral("A pendência local tem uma chave inválida."));
    QCOMPARE(outcome.apiStatus(), 0);
    // Not even the record request goes out, since its path would contain the key. The element also
    // stays stored, and no new key is made for any of the three actions.
    QCOMPARE(fixture.transport.calls.size(), 1);   // only the first, unanswered write
    QCOMPARE(fixture.storedKeys(), QStringList{tampered});
    QCOMPARE(fixture.keysMade, 1);
}

void ReliableRepositoryWritesTest::writesRunOneAfterAnotherInCallOrder()
{
    RepositoryFixture fixture;
    fixture.transport.reply(QStringLiteral("POST"), kClients, body(R"({"n":1})"));
    fixture.transport.reply(QStringLiteral("POST"), kPayments, body(R"({"n":2})"));
    // With answers held back, the first write stays in flight while the second is queued.
    // Otherwise the first could finish early and the order would prove little.
    fixture.transport.hold();
    auto first = fixture.repository->write(QStringLiteral("POST"), kClients, Json::object());
    auto second = fixture.repository->write(QStringLiteral("POST"), kPayments, Json::object());
    QCOMPARE(apiActivity().writes(), 2);   // both count from before they wait for their turn
    // Runs the event loop for a moment, so that a second request sent too early would show up in
    // calls. Without it the count of 1 would hold simply because nothing had had time to run.
    QTest::qWait(20);
    QCOMPARE(fixture.transport.calls.size(), 1);   // the second waits for the first
    fixture.transport.release();
    QVERIFY(await(std::move(first)).ok());
    QVERIFY(await(std::move(second)).ok());
    QCOMPARE(fixture.transport.calls.at(0).path, kClients);
    QCOMPARE(fixture.transport.calls.at(1).path, kPayments);
    QCOMPARE(apiActivity().writes(), 0);
}

// Both writes are queued before the first one fails with 422. The queue must go on after a failed
// step, and the second caller must get its own result, not the failure before it.
void ReliableRepositoryWritesTest::failedStepDoesNotBlockTheNext()
{
    RepositoryFixture fixture;
    fixture.transport.reply(QStringLiteral("POST"), kClients, ApiFailure(QStringLiteral("recusado"), 422));
    fixture.transport.reply(QStringLiteral("POST"), kPayments, body(R"({"n":2})"));
    fixture.transport.hold();
    auto failing = fixture.repository->write(QStringLiteral("POST"), kClients, Json::object());
    auto next = fixture.repository->write(QStringLiteral("POST"), kPayments, Json::object());
    fixture.transport.release();
    QCOMPARE(await(std::move(failing)).apiStatus(), 422);
    const auto outcome = await(std::move(next));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(*outcome.value, body(R"({"n":2})"));
}

// Two equal writes started while the first is still in flight share one operation. The activity
// count is 1, not 2, because the second call joins the first, and both callers get the same value
// from one request and one key.
void ReliableRepositoryWritesTest::identicalWritesInFlightSendOnce()
{
    RepositoryFixture fixture;
    fixture.transport.reply(QStringLiteral("POST"), kPayments, body(R"({"id":"pay-1"})"));
    fixture.transport.hold();
    auto first = fixture.repository->write(QStringLiteral("POST"), kPayments, body(R"({"amountCents":500})"));
    auto second = fixture.repository->write(QStringLiteral("POST"), kPayments, body(R"({"amountCents":500})"));
    QCOMPARE(apiActivity().writes(), 1);
    fixture.transport.release();
    const auto one = await(std::move(first));
    const auto two = await(std::move(second));
    QVERIFY(one.ok() && two.ok());
    QCOMPARE(*two.value, *one.value);
    QCOMPARE(fixture.transport.calls.size(), 1);
    QCOMPARE(fixture.keysMade, 1);
}

// The pending list follows the signed-in user. Another user and nobody signed in both read an
// empty list and not a failure, while a write with nobody signed in fails with 401. The entry is
// only hidden, and user-1 finds it again.
void ReliableRepositoryWritesTest::pendingListOfSignedInUserOnly()
{
    RepositoryFixture fixture;
    leaveUnconfirmedPayment(fixture);
    fixture.user = QStringLiteral("user-2");
    QVERIFY(await(fixture.repository->pending()).value->isEmpty());
    fixture.user.reset();
    QVERIFY(await(fixture.repository->pending()).value->isEmpty());
    const auto refused = await(fixture.repository->write(QStringLiteral("POST"), kPayments, Json::object()));
    QCOMPARE(refused.errorText(), QStringLiteral("Entre novamente."));
    QCOMPARE(refused.apiStatus(), 401);
    fixture.user = QStringLiteral("user-1");
    QCOMPARE(await(fixture.repository->pending()).value->size(), 1);
}

// A missing createdAt is filled in from the clock, so the element can still be listed. A missing
// body has no such substitute, because nothing could be resent, and reading the list then fails
// with a format error.
void ReliableRepositoryWritesTest::storedElementWithoutTimeReadsNow()
{
    RepositoryFixture fixture;
    fixture.memory.put(RepositoryFixture::pendingKey(QStringLiteral("user-1")),
                       QStringLiteral(R"([{"key":"k","userId":"user-1","method":"POST","path":"/x","body":{}}])"));
    const auto listed = await(fixture.repository->pending());
    QVERIFY(listed.ok());
    QCOMPARE(listed.value->first().createdAt, QStringLiteral("2026-12-01T09:00:00.000Z"));

    fixture.memory.put(RepositoryFixture::pendingKey(QStringLiteral("user-1")),
                       QStringLiteral(R"([{"key":"k","userId":"user-1","method":"POST","path":"/x"}])"));
    QVERIFY(await(fixture.repository->pending()).errorText().startsWith(QStringLiteral("FormatException: ")));
}

// An array is refused before anything is stored or sent, which is why both the store and the call
// list are empty.
void ReliableRepositoryWritesTest::nonObjectBodyIsRefused()
{
    RepositoryFixture fixture;
    const auto outcome = await(fixture.repository->write(QStringLiteral("POST"), kPayments, Json::array()));
    QVERIFY(outcome.errorText().startsWith(QStringLiteral("Invalid argument(s): ")));
    QVERIFY(fixture.transport.calls.isEmpty());
    QVERIFY(fixture.memory.entries().isEmpty());
}

// Document downloads and public writes go straight to the transport: both requests are sent, but
// nothing is stored and no activity listener is called. Neither has a scripted reply, so the test
// relies on the transport answering with success by default.
void ReliableRepositoryWritesTest::documentsAndOnboardingBypassTheQueue()
{
    RepositoryFixture fixture;
    int notified = 0;
    const auto listener = apiActivity().addListener([&notified] { ++notified; });
    QVERIFY(await(fixture.repository->bytes(QStringLiteral("/loans/l/documents/contract"))).ok());
    QVERIFY(await(fixture.repository->publicWrite(QStringLiteral("POST"), QStringLiteral("/organizations/register"),
                                                  Json::object()))
                .ok());
    // The listener holds a reference to a local variable, while the activity object outlives the
    // test, so it has to be removed before the function returns.
    apiActivity().removeListener(listener);
    QCOMPARE(notified, 0);
    QVERIFY(fixture.memory.entries().isEmpty());
    QCOMPARE(fixture.transport.calls.size(), 2);
}

// Records the write count at each notification. The expected 1 then 0 shows one start and one end
// even though the write was refused with 422; a count that stayed at 1 would also upset later
// tests.
void ReliableRepositoryWritesTest::failedWriteStillEndsItsActivity()
{
    RepositoryFixture fixture;
    QList<int> seen;
    const auto listener = apiActivity().addListener([&seen] { seen.append(apiActivity().writes()); });
    fixture.transport.reply(QStringLiteral("POST"), kPayments, ApiFailure(QStringLiteral("recusado"), 422));
    QCOMPARE(await(fixture.repository->write(QStringLiteral("POST"), kPayments, Json::object())).apiStatus(), 422);
    apiActivity().removeListener(listener);
    QCOMPARE(seen, (QList<int>{1, 0}));
}

// Covers four kinds of waiting caller: a write in flight, a write waiting for its turn, a read,
// and a second read of the same path. Each must finish with the "closed" failure when the
// repository goes, or its await would have nothing to wait for.
void ReliableRepositoryWritesTest::workInFlightEndsWhenTheRepositoryIsGone()
{
    RepositoryFixture fixture;
    fixture.transport.reply(QStringLiteral("POST"), kClients, body(R"({"n":1})"));
    fixture.transport.reply(QStringLiteral("GET"), kClients, body("[]"));
    fixture.transport.hold();
    auto sending = fixture.repository->write(QStringLiteral("POST"), kClients, Json::object());
    auto waitingItsTurn = fixture.repository->write(QStringLiteral("POST"), kPayments, Json::object());
    auto reading = fixture.repository->get(kClients);
    auto sharing = fixture.repository->get(kClients);
    // The repository goes while the answers are still held, so the release below delivers them
    // after it is gone. They must not turn into results, and the scripted successes must not reach
    // the callers.
    fixture.repository.reset();
    fixture.transport.release();
    const QString closed = QStringLiteral("Bad state: A ligação ao servidor foi fechada.");
    QCOMPARE(await(std::move(sending)).errorText(), closed);
    QCOMPARE(await(std::move(waitingItsTurn)).errorText(), closed);
    QCOMPARE(await(std::move(reading)).errorText(), closed);
    QCOMPARE(await(std::move(sharing)).errorText(), closed);
    // Reads and writes are added up, so one check shows that every activity started by the four
    // calls has also ended.
    QCOMPARE(apiActivity().reads() + apiActivity().writes(), 0);
}

// Runs the tests with a QCoreApplication, which gives the awaits and qWait an event loop without
// needing a display. The .moc include after it is required because the Q_OBJECT class is defined
// in a .cpp file.
QTEST_GUILESS_MAIN(ReliableRepositoryWritesTest)
#include "reliable_repository_writes_test.moc"
