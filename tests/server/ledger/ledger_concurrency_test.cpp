/*
 * Races pairs of POST requests against a real test server and checks what is left in the books.
 * Each test takes the ledger world of its backend and, in each round, prepares a fresh request or
 * loan one call at a time before handing both competing writes to the racer. The sorted statuses
 * are checked first, then the stored rows, because two plausible answers can still hide a double
 * posting. The worlds outlive the single test, so earlier rounds leave loans and cash in the same
 * organisation and the row queries are narrowed to one request or loan.
 */
#include "ledger_books.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace testing_support;

// Writes racing on one loan, on both databases: two disbursements of one
// request make one loan; two payments on one loan are both allocated and no
// component is paid twice; two payments of the whole debt let one through.
// Each race is run a few rounds, on connections opened beforehand, so that
// both writes reach the server together.
namespace {

struct Call
{
    QByteArray method;
    QString path;
    QString token;
    // Decides two things in the sender: a call with a body also gets an idempotency key, one
    // without is sent empty and without a key.
    std::optional<Json> body;
};

// Sends every call at once (one connection each) and waits for all answers.
class Racer
{
public:
    explicit Racer(ServerHarness &server) : m_server(server) {}

    // The answers come back in the order of the calls, whichever the server finished first.
    std::vector<JsonReply> race(const std::vector<Call> &calls)
    {
        // Open as many connections as there are calls, so none waits for another's handshake.
        std::vector<Call> warm;
        for (const Call &call : calls)
            warm.push_back(Call{"GET", u"/me"_qs, call.token, std::nullopt});
        // Warming is needed only when a race is larger than any before it. With two calls, the
        // first round sends two GETs and sets the mark to 2; later rounds find 2 < 2 false and
        // reuse the connections the network manager keeps open.
        if (m_warmed < calls.size()) {
            m_warmed = calls.size();
            send(warm);
        }
        return send(calls);
    }

private:
    std::vector<JsonReply> send(const std::vector<Call> &calls)
    {
        std::vector<QNetworkReply *> replies;
        for (const Call &call : calls) {
            QNetworkRequest request(QUrl(m_server.baseUrl().toString() + call.path));
            request.setSslConfiguration(m_server.sslConfiguration());
            // A stalled request is aborted after 30 seconds and still emits finished, so the wait
            // below ends and the status check fails instead of the test hanging.
            request.setTransferTimeout(30000);
            request.setRawHeader("Authorization", "Bearer " + call.token.toLatin1());
            request.setRawHeader("X-Request-Id", ServerHarness::newUuid().toLatin1());
            request.setRawHeader("Content-Type", "application/json; charset=utf-8");
            // Each write has its own key. With a shared key the second could be answered with the
            // first one's stored reply, and the ledger's own handling of the race would go
            // untested.
            if (call.body)
                request.setRawHeader("Idempotency-Key", ServerHarness::newUuid().toLatin1());
            replies.push_back(m_network.sendCustomRequest(
                request, call.method, call.body ? QByteArray::fromStdString(call.body->dump()) : QByteArray()));
        }
        QEventLoop loop;
        // Counts the replies still open; the lambdas hold it and the loop by reference, so this
        // function must not return before the count reaches zero. The signals are delivered by the
        // event loop, which does not run between sending and exec, so none is missed.
        std::size_t pending = replies.size();
        for (QNetworkReply *reply : replies)
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
                if (--pending == 0)
                    loop.quit();
            });
        // With no calls nothing would ever quit the loop, so it is not started.
        if (pending > 0)
            loop.exec();
        std::vector<JsonReply> answers;
        for (QNetworkReply *reply : replies) {
            JsonReply answer;
            // Without an HTTP answer the attribute is empty and reads as 0, which matches no
            // expected status.
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            answer.raw = reply->readAll();
            // Parsing without exceptions: a body that is not JSON leaves the answer's body at its
            // default, while the raw bytes stay available.
            const Json parsed = Json::parse(answer.raw.toStdString(), nullptr, false);
            if (!parsed.is_discarded())
                answer.body = parsed;
            answers.push_back(std::move(answer));
            reply->deleteLater();
        }
        return answers;
    }

    ServerHarness &m_server;
    QNetworkAccessManager m_network;
    // Largest number of calls warmed up so far on this racer's network manager.
    std::size_t m_warmed = 0;
};

// Only builds the body. The fixture's pay() sends and waits for its reply, so two calls to it
// could never overlap.
Json paymentBody(const QString &loanId, const QString &accountId, qint64 amountCents)
{
    Json body = Json::object();
    body["loanId"] = loanId.toStdString();
    body["accountId"] = accountId.toStdString();
    body["amountCents"] = amountCents;
    body["method"] = "cash";
    return body;
}

// Sorted because either call may win: 409, 201 and 201, 409 both become {201, 409}.
std::vector<int> statusesOf(const std::vector<JsonReply> &replies)
{
    std::vector<int> statuses;
    for (const JsonReply &reply : replies)
        statuses.push_back(reply.status);
    std::sort(statuses.begin(), statuses.end());
    return statuses;
}

constexpr int kRounds = 5;

} // namespace

class LedgerConcurrencyTest : public QObject
{
    Q_OBJECT

private:
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};
    // Opened once per backend and shared by the three tests.
    LedgerWorlds m_worlds;

private slots:
    void twoDisbursementsMakeOneLoan_data() { addServerBackendRows(); }

    void twoDisbursementsMakeOneLoan()
    {
        FETCH_SERVER(m_servers, server);
        LedgerWorld &w = m_worlds.of(server);
        ServerBooks books(server);
        Racer racer(server);
        Json body = Json::object();
        body["accountId"] = w.accountId.toStdString();
        for (int round = 0; round < kRounds; ++round) {
            // A disbursed request cannot be used again, so every round walks a new one to
            // approval, with amounts from 500000 up to 504000 cents.
            const Json request = approvedRequest(server, w, 500000 + round * 1000);
            QCOMPARE(textAt(request, "stage"), u"approved"_qs);
            // The analyst was promoted to manager when the world was opened. With a lesser role
            // the second call would be refused for its rights, not for losing the race.
            const QString path = u"/requests/"_qs + textAt(request, "id") + u"/disburse"_qs;
            // Two managers at two workstations, each with a key of its own.
            const std::vector<JsonReply> replies = racer.race(
                {{"POST", path, w.credit.token(u"manager"_qs), body}, {"POST", path, w.credit.token(u"analyst"_qs), body}});
            QCOMPARE(statusesOf(replies), (std::vector<int>{201, 409}));
            const std::vector<server::SqlRow> loans =
                books.rows(u"SELECT id FROM loans WHERE request_id = ?"_qs, {textAt(request, "id")});
            // Must come before front(): a failed QCOMPARE leaves the test, so an empty result is
            // never read.
            QCOMPARE(loans.size(), std::size_t(1));
            const QString loanId = loans.front().text(0);
            QCOMPARE(books.rows(u"SELECT id FROM cash_entries WHERE loan_id = ?"_qs, {loanId}).size(), std::size_t(1));
            QCOMPARE(books.rows(u"SELECT id FROM journal_entries WHERE loan_id = ?"_qs, {loanId}).size(),
                     std::size_t(1));
            // The request runs over the default three months; six rows would mean that both writes
            // had laid out a schedule.
            QCOMPARE(books.rows(u"SELECT id FROM installments WHERE loan_id = ?"_qs, {loanId}).size(), std::size_t(3));
            const QString fault = books.faultIn(w.credit.organizationId);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }

    void twoPaymentsOnOneLoan_data() { addServerBackendRows(); }

    void twoPaymentsOnOneLoan()
    {
        FETCH_SERVER(m_servers, server);
        LedgerWorld &w = m_worlds.of(server);
        ServerBooks books(server);
        Racer racer(server);
        const QString cashier = w.credit.token(u"operator"_qs);
        const QString manager = w.credit.token(u"manager"_qs);
        for (int round = 0; round < kRounds; ++round) {
            // 12 000,00 MT over 3 months: rows of 4 000,00 + 600,00.
            const QString loanId = disbursedLoanId(server, w, 1200000);
            QVERIFY(!loanId.isEmpty());
            // Both land across the first row and into the second.
            const qint64 first = 300000 + round * 100;
            // In round 0 the two make 550000: 460000 fill the first row and 90000 go into the
            // second. Neither covers the first row alone, so whichever comes second must start
            // from what the other left.
            const qint64 second = 250000 + round * 10;
            const std::vector<JsonReply> replies =
                racer.race({{"POST", u"/payments"_qs, cashier, paymentBody(loanId, w.accountId, first)},
                            {"POST", u"/payments"_qs, manager, paymentBody(loanId, w.accountId, second)}});
            QCOMPARE(statusesOf(replies), (std::vector<int>{201, 201}));
            for (const JsonReply &reply : replies) {
                const Json &allocation = reply.body["allocation"];
                // A new loan has no late charges, so principal and interest must make up the whole
                // payment. An absent field reads as -1 and cannot pass for zero.
                QCOMPARE(centsAt(allocation, "principal_cents") + centsAt(allocation, "interest_cents"),
                         centsAt(reply.body, "amount_cents"));
            }
            // No (installment, component) received more than it was owed, and
            // the rows hold exactly what the two payments brought.
            const std::vector<server::SqlRow> overpaid = books.rows(
                u"SELECT i.number FROM installments i WHERE i.loan_id = ? AND ((SELECT COALESCE(SUM(a.amount_cents), 0) "
                "FROM payment_allocations a WHERE a.installment_id = i.id AND a.component = 'principal') > "
                "i.principal_cents OR (SELECT COALESCE(SUM(a.amount_cents), 0) FROM payment_allocations a WHERE "
                "a.installment_id = i.id AND a.component = 'interest') > i.interest_cents)"_qs,
                {loanId});
            // Allocations are summed instead of trusting the installment's own totals. Had both
            // payments seen the first row unpaid, its principal could have received 300000 +
            // 250000 = 550000 against 400000 owed, even if the stored total showed only the last
            // write.
            QCOMPARE(overpaid.size(), std::size_t(0));
            const Json rows = installmentsOf(server, manager, loanId);
            QCOMPARE(centsAt(rows[0], "paid_principal_cents"), qint64(400000));
            QCOMPARE(centsAt(rows[0], "paid_interest_cents"), qint64(60000));
            // Principal is filled before interest within a row, so all that passes the first row
            // lands here and the interest below stays at 0.
            QCOMPARE(centsAt(rows[1], "paid_principal_cents"), first + second - 460000);
            QCOMPARE(centsAt(rows[1], "paid_interest_cents"), qint64(0));
            const Json loan = loanOf(server, manager, loanId);
            // The whole debt is 3 x 460000 = 1380000; round 0 leaves 830000. A lost update would
            // leave a higher balance or a count of 1.
            QCOMPARE(centsAt(loan, "balance_cents"), 1380000 - first - second);
            QCOMPARE(centsAt(loan, "payments_count"), qint64(2));
            const QString fault = books.faultIn(w.credit.organizationId);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }

    void twoWholePaymentsLetOneThrough_data() { addServerBackendRows(); }

    void twoWholePaymentsLetOneThrough()
    {
        FETCH_SERVER(m_servers, server);
        LedgerWorld &w = m_worlds.of(server);
        ServerBooks books(server);
        Racer racer(server);
        const QString cashier = w.credit.token(u"operator"_qs);
        const QString manager = w.credit.token(u"manager"_qs);
        for (int round = 0; round < kRounds; ++round) {
            const QString loanId = disbursedLoanId(server, w, 1200000);
            QVERIFY(!loanId.isEmpty());
            // Two cashiers each take the whole debt: the second finds nothing left to pay.
            const std::vector<JsonReply> replies =
                racer.race({{"POST", u"/payments"_qs, cashier, paymentBody(loanId, w.accountId, 1380000)},
                            {"POST", u"/payments"_qs, manager, paymentBody(loanId, w.accountId, 1380000)}});
            // Unlike the lost disbursement, the second payment is refused as invalid input (422),
            // not as a conflict (409).
            QCOMPARE(statusesOf(replies), (std::vector<int>{201, 422}));
            const Json loan = loanOf(server, manager, loanId);
            QCOMPARE(textAt(loan, "status"), u"paid"_qs);
            QCOMPARE(centsAt(loan, "payments_count"), qint64(1));
            // The source filter leaves out the cash entry of the disbursement, which belongs to
            // the same loan.
            QCOMPARE(books.rows(u"SELECT id FROM cash_entries WHERE loan_id = ? AND source = 'payment'"_qs, {loanId})
                         .size(),
                     std::size_t(1));
            const QString fault = books.faultIn(w.credit.organizationId);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }
};

// Supplies the application object that the network manager and event loop need. The .moc include
// after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(LedgerConcurrencyTest)
#include "ledger_concurrency_test.moc"
