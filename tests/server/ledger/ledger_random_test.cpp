/*
 * Drives a server through a seeded random sequence of loan operations and predicts each answer
 * from what the loans showed before. LedgerWalk::step picks an operation, which sends its request
 * through write() and then usually rereads the loan with checkLoan. That read recomputes the
 * figures from the schedule and stores them in m_views, which later operations use to decide what
 * is owed and whether a loan is open. The views must therefore be refreshed after a change to a
 * loan or to the clock. A failed check returns only from its own function, so mixedOperations
 * looks for failures after each step.
 */
#include "ledger_books.h"

#include "core/domain/errors.h"
#include "features/credit/domain/restructuring_plan.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

using namespace testing_support;

// Thousands of mixed ledger operations from a fixed seed against the real
// server, over days passing on the server's test clock: disbursements, part,
// whole, late and early payments, refused overpayments, payment reversals,
// write-offs and settlements and their reversals, top-ups and
// restructurings. After every step the books are read straight from the
// database, the touched loan is judged from its installments, and every
// write is sent again with its key to see that the replay wrote nothing.
//
// LEDGER_RANDOM_STEPS sets the number of operations per database,
// LEDGER_RANDOM_SEED the seed (a failure prints both, so it can be replayed).
namespace {

// Accepts positive whole numbers only: an unset variable, "abc", "0" and "-5" all give the
// fallback.
qint64 knob(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}

// A loan as its own reads show it, judged against the ledger's rules.
struct LoanView
{
    QString status;
    qint64 balanceCents = 0;
    // Penalty and late interest still owed. They are kept apart from the balance, which holds only
    // unpaid principal and interest.
    qint64 chargesDueCents = 0;
    // Leaves paid, written_off and settled as the closed states.
    bool open() const { return status == u"active" || status == u"overdue"; }
    // The exact limit for a payment: this amount closes the loan, and one cent more must be
    // refused.
    qint64 dueCents() const { return balanceCents + chargesDueCents; }
};

// Cents in a Portuguese money text ("1 234,56 MT" → 123456).
qint64 centsIn(const QString &text)
{
    // Joins all the digits it meets, so the text must hold a single amount written with two
    // decimals. A second number in the message would be glued onto the first.
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits.toLongLong();
}

// Holds the walk's picture of the ledger: which loans and payments exist, what each loan last
// showed and on which day it was read. All choices come from one seeded generator, so adding,
// removing or reordering a draw changes every later choice for a given seed.
class LedgerWalk
{
public:
    LedgerWalk(ServerHarness &server, LedgerWorld &world, quint32 seed)
        : m_server(server), m_world(world), m_books(server), m_random(seed)
    {
        m_manager = world.credit.token(u"manager"_qs);
        // A second identity is needed because the user who resolved a loan may not reverse that
        // resolution.
        m_secondManager = world.credit.token(u"analyst"_qs);
        m_operator = world.credit.token(u"operator"_qs);
        // Compared with resolved_by in reverseResolution to tell which of the two tokens made a
        // resolution.
        m_managerId = world.credit.members.at(u"manager"_qs).userId;
    }

    // One operation, chosen at random among those that make sense now.
    void step()
    {
        const std::vector<QString> open = loansWhere(true);
        // The thresholds below are cumulative percentages: 0 to 7 disburses, 8 to 19 passes days,
        // 20 to 44 pays a part, and so on up to 87 to 99, which restructures. Moving one threshold
        // changes the share of both neighbours.
        const int pick = int(m_random.bounded(100));
        // With no open loan and room for more, this disburses whatever was drawn, because most
        // other operations need an open loan. When a limit blocks the disbursement, a pick below 8
        // falls through and passes days instead.
        if (pick < 8 || (open.empty() && m_loans.size() < kMostLoans)) {
            if (m_loans.size() < kMostLoans && open.size() < kMostOpenLoans)
                return disburseOne();
        }
        if (pick < 20)
            return advanceDays();
        // Must come before the pick below, which would index an empty list.
        if (open.empty())
            return m_loans.empty() ? disburseOne() : advanceDays();
        const QString loanId = open[m_random.bounded(int(open.size()))];
        if (pick < 45)
            return payPart(loanId);
        if (pick < 51)
            return payWhole(loanId);
        if (pick < 55)
            return overpay(loanId);
        if (pick < 64)
            return reversePayment();
        // Picks 64, 66 and 68 resolve an open loan; 65 and 67 take one from all loans, so the
        // refusal for a closed loan is exercised too.
        if (pick < 69)
            return resolve(pick % 2 == 0 ? loanId : anyLoan());
        if (pick < 76)
            return reverseResolution();
        if (pick < 80)
            return payClosed();
        // Only 81 and 84 in this range divide by three, so about two top-ups in seven may land on
        // a closed loan and expect a refusal.
        if (pick < 87)
            return topUp(pick % 3 == 0 ? anyLoan() : loanId);
        return restructure(loanId);
    }

    // After the last step: every loan judged again, the list agreeing.
    void finalCheck()
    {
        // Rereading all loans on the current day also means that checkList skips none of them as
        // stale.
        for (const QString &loanId : m_loans)
            checkLoan(loanId);
        checkList();
    }

    QString lastOperation() const { return m_operation; }
    std::size_t loans() const { return m_loans.size(); }
    std::size_t payments() const { return m_payments.size(); }

private:
    // Counts closed loans too, since a loan is never removed from m_loans.
    static constexpr std::size_t kMostLoans = 60;
    // Tested only before a disbursement. Reversing a payment or a resolution can reopen loans and
    // take the number past this limit.
    static constexpr std::size_t kMostOpenLoans = 6;

    // Judges by the stored views, not by a new read. A loan listed without a view would make at()
    // throw, which is why disburseOne checks a loan as soon as it has listed it.
    std::vector<QString> loansWhere(bool open) const
    {
        std::vector<QString> found;
        for (const QString &loanId : m_loans)
            if (m_views.at(loanId).open() == open)
                found.push_back(loanId);
        return found;
    }

    QString anyLoan() { return m_loans[m_random.bounded(int(m_loans.size()))]; }
    QDate today() const { return serverToday(m_shift); }

    // A write, then the same write again under its key: the same answer,
    // nothing more written. Then the books.
    JsonReply write(const QByteArray &method, const QString &path, const QString &token, const Json &body)
    {
        // Both sends share this key, which makes the second a replay. Calling write() again with
        // the same body is a new request to the server, because it draws another key.
        const QString key = ServerHarness::newUuid();
        const JsonReply first = m_server.api(method, path, token, body, key);
        // Taken after the first send and before the second, so that only what the replay wrote can
        // make a difference. Refused requests pass through here as well and must replay with the
        // same refusal.
        const QString written = m_books.fingerprint(m_world.credit.organizationId);
        const JsonReply again = m_server.api(method, path, token, body, key);
        // The QtTest macros leave with a bare return, which a function returning a JsonReply
        // cannot contain. The lambda takes that return, and the caller still gets the first reply.
        [&] {
            QVERIFY2(again.status == first.status && again.body == first.body,
                     qPrintable(u"replay answered %1 %2 after %3 %4"_qs.arg(again.status).arg(
                         QString::fromUtf8(again.raw), QString::number(first.status), QString::fromUtf8(first.raw))));
            QCOMPARE(m_books.fingerprint(m_world.credit.organizationId), written);
            const QString fault = m_books.faultIn(m_world.credit.organizationId);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }();
        return first;
    }

    void expectStatus(const JsonReply &reply, int status)
    {
        // The message quotes m_operation, so an operation has to set it before its first
        // expectation. After a mismatch the caller carries on with the reply until its step ends.
        QVERIFY2(reply.status == status,
                 qPrintable(u"%1: expected %2, got %3 %4"_qs.arg(m_operation).arg(status).arg(reply.status).arg(
                     QString::fromUtf8(reply.raw))));
    }

    void disburseOne()
    {
        // Gives 100000 to 1075000 cents in steps of 25000, over 3 to 6 months.
        const qint64 amount = 100000 + qint64(m_random.bounded(40)) * 25000;
        const qint64 months = 3 + m_random.bounded(4);
        m_operation = u"disburse %1 over %2 months"_qs.arg(amount).arg(months);
        const Json request = approvedRequest(m_server, m_world, amount, months);
        QVERIFY2(textAt(request, "stage") == u"approved", qPrintable(m_operation));
        Json body = Json::object();
        body["accountId"] = m_world.accountId.toStdString();
        const QString path = u"/requests/"_qs + textAt(request, "id") + u"/disburse"_qs;
        JsonReply reply = write("POST", path, m_manager, body);
        expectStatus(reply, 201);
        const QString loanId = textAt(reply.body, "id");
        // Listed and then read at once, so the loan has a view before another step can choose it.
        m_loans.push_back(loanId);
        checkLoan(loanId);
        QCOMPARE(centsAt(reply.body, "principal_cents"), amount);
        // The same request once more, under a new key: no second loan.
        if (m_random.bounded(4) == 0) {
            // Sent by another user under another key, so the server cannot answer it as a replay
            // and has to refuse it on the request's own state. The row count confirms that the 409
            // left one loan behind.
            reply = write("POST", path, m_secondManager, body);
            expectStatus(reply, 409);
            QCOMPARE(m_books.rows(u"SELECT id FROM loans WHERE request_id = ?"_qs, {textAt(request, "id")}).size(),
                     std::size_t(1));
        }
    }

    void advanceDays()
    {
        // One time in three the range is 1 to 45 days, otherwise 1 to 12. The long jumps can carry
        // a loan past more than one due date.
        const qint64 days = 1 + m_random.bounded(m_random.bounded(3) == 0 ? 45 : 12);
        m_shift += days;
        m_operation = u"advance %1 days (to %2)"_qs.arg(days).arg(today().toString(Qt::ISODate));
        // Takes the total shift since the start, not the days just added; passing 0 puts the clock
        // back.
        shiftClock(m_server, m_shift);
        // Open loans move with the days; a paid one must stay paid (looked at now and then).
        const bool paidToo = m_random.bounded(4) == 0;
        // Unpaid rows become late and charges grow as days pass, so an open loan's old view would
        // give wrong amounts to the next payment. Written-off and settled loans are not reread
        // here, and checkList skips them until they are.
        for (const QString &loanId : m_loans)
            if (m_views.at(loanId).open() || (paidToo && m_views.at(loanId).status == u"paid"))
                checkLoan(loanId);
        if (m_random.bounded(3) == 0)
            checkList();
    }

    // Sends the payment and checks its split, but does not refresh the loan's view. The callers do
    // that after judging the status.
    JsonReply payment(const QString &loanId, qint64 amount)
    {
        Json body = Json::object();
        body["loanId"] = loanId.toStdString();
        body["accountId"] = m_world.accountId.toStdString();
        body["amountCents"] = amount;
        body["method"] = m_random.bounded(2) ? "cash" : "mpesa";
        const JsonReply reply = write("POST", u"/payments"_qs, m_operator, body);
        if (reply.status == 201) {
            // Only accepted payments are remembered, so reversePayment can count on finding the
            // row it picks.
            m_payments.push_back(textAt(reply.body, "id"));
            const Json &allocation = reply.body["allocation"];
            [&] {
                // The four components must use up the whole amount, so no cent is lost or counted
                // twice.
                QCOMPARE(centsAt(allocation, "principal_cents") + centsAt(allocation, "interest_cents")
                             + centsAt(allocation, "late_interest_cents") + centsAt(allocation, "penalty_cents"),
                         amount);
            }();
        }
        return reply;
    }

    void payPart(const QString &loanId)
    {
        // At least one cent, because checkLoan accepts an open status only while some balance or
        // charge is left.
        const qint64 due = m_views.at(loanId).dueCents();
        // Mostly small amounts, sometimes up to the whole debt (prepayment).
        const qint64 ceiling = m_random.bounded(3) == 0 ? due : std::max<qint64>(1, due / 6);
        // The draw lies in 0 to ceiling - 1 once truncated, so the amount is 1 to ceiling. With
        // 120000 due, the usual ceiling is 20000. With less than 6 due, the division gives 0 and
        // the floor of 1 keeps the range valid.
        const qint64 amount = 1 + qint64(m_random.bounded(double(ceiling)));
        m_operation = u"pay %1 of %2 on %3"_qs.arg(amount).arg(due).arg(loanId);
        expectStatus(payment(loanId, std::min(amount, due)), 201);
        checkLoan(loanId);
    }

    void payWhole(const QString &loanId)
    {
        // Includes the charges: paying the balance alone would leave a late loan open with its
        // penalty or late interest unpaid.
        const qint64 due = m_views.at(loanId).dueCents();
        m_operation = u"pay the whole %1 on %2"_qs.arg(due).arg(loanId);
        expectStatus(payment(loanId, due), 201);
        const LoanView view = checkLoan(loanId);
        QCOMPARE(view.status, u"paid"_qs);
    }

    void overpay(const QString &loanId)
    {
        const qint64 due = m_views.at(loanId).dueCents();
        m_operation = u"overpay %1 on %2"_qs.arg(due).arg(loanId);
        // Exceeds the debt by 1 to 100000 cents, so the narrowest case, a single cent too much, is
        // within the draw.
        const JsonReply reply = payment(loanId, due + 1 + m_random.bounded(100000));
        expectStatus(reply, 422);
        QVERIFY2(reply.message().startsWith(u"O montante excede o valor em dívida ("_qs), qPrintable(reply.message()));
        // The debt the server names is the one the loan's reads add up to.
        QCOMPARE(centsIn(reply.message()), due);
        // A refused payment must leave the figures consistent, and this read shows it.
        checkLoan(loanId);
    }

    void payClosed()
    {
        // Covers paid, written-off and settled loans alike.
        const std::vector<QString> closed = loansWhere(false);
        if (closed.empty())
            return advanceDays();
        const QString loanId = closed[m_random.bounded(int(closed.size()))];
        m_operation = u"pay the closed loan %1"_qs.arg(loanId);
        const JsonReply reply = payment(loanId, 1000);
        expectStatus(reply, 422);
        // Overpayments are answered with 422 as well, so the text is what shows that the loan's
        // state caused the refusal.
        QCOMPARE(reply.message(), u"Este crédito não aceita pagamentos."_qs);
    }

    void reversePayment()
    {
        if (m_payments.empty())
            return advanceDays();
        // Reversed payments stay in the list on purpose: drawing one again exercises the 409
        // below.
        const QString paymentId = m_payments[m_random.bounded(int(m_payments.size()))];
        // Read before the write, because the expected answer depends on the payment's status
        // beforehand. The columns are used by position: 0 status, 1 creation, 2 restructuring
        // time, 3 loan.
        const std::vector<server::SqlRow> found = m_books.rows(
            u"SELECT p.status, p.created_at, l.rescheduled_at, p.loan_id FROM payments p JOIN loans l ON "
            "l.id = p.loan_id WHERE p.id = ?"_qs,
            {paymentId});
        QCOMPARE(found.size(), std::size_t(1));
        const server::SqlRow &row = found.front();
        const QString loanId = row.text(3);
        m_operation = u"reverse the %1 payment %2"_qs.arg(row.text(0), paymentId);
        const JsonReply reply = write("POST", u"/payments/"_qs + paymentId + u"/reverse"_qs, m_manager,
                                      Json::parse(R"({"reason": "Lançado por engano"})"));
        // This case comes first: a payment that is already reversed and also older than the
        // restructuring must give 409, not 422. The times are compared as text, which relies on
        // both columns using one format that sorts by time. A loan never restructured has a null
        // there and skips that case.
        if (row.text(0) == u"reversed") {
            expectStatus(reply, 409);
        } else if (row.optionalText(2) && row.text(1) < row.text(2)) {
            expectStatus(reply, 422);
            QCOMPARE(reply.message(),
                     u"O pagamento é anterior à reestruturação do crédito e não pode ser estornado."_qs);
        } else {
            expectStatus(reply, 200);
            QCOMPARE(textAt(reply.body, "status"), u"reversed"_qs);
            // Copied before checkLoan, which overwrites the stored view.
            const LoanView before = m_views.at(loanId);
            const LoanView after = checkLoan(loanId);
            // A paid loan reopens; a closed one stays closed.
            if (before.status == u"paid")
                QVERIFY2(after.open(), qPrintable(after.status));
            if (before.status == u"written_off" || before.status == u"settled")
                QCOMPARE(after.status, before.status);
            return;
        }
        // Reached only after a refusal, to see that the loan still adds up.
        checkLoan(loanId);
    }

    void resolve(const QString &loanId)
    {
        const bool writeOff = m_random.bounded(2) == 0;
        // Alternates the resolver, so that reverseResolution meets resolutions made by either
        // user.
        const bool byManager = m_random.bounded(2) == 0;
        const LoanView before = m_views.at(loanId);
        m_operation = u"%1 the %2 loan %3"_qs.arg(writeOff ? u"write off"_qs : u"settle"_qs, before.status, loanId);
        Json body = Json::object();
        body["resolutionType"] = writeOff ? "write_off" : "settlement";
        body["reason"] = "Acordo com o cliente";
        const JsonReply reply =
            write("POST", u"/loans/"_qs + loanId + u"/resolve"_qs, byManager ? m_manager : m_secondManager, body);
        // Read before the branch, so a refused resolution is checked as thoroughly as an accepted
        // one.
        const LoanView after = checkLoan(loanId);
        if (!before.open()) {
            expectStatus(reply, 422);
            QCOMPARE(reply.message(), u"Só créditos vigentes podem ser encerrados."_qs);
            return;
        }
        expectStatus(reply, 201);
        // The recorded figure is the balance without charges, hence balanceCents and not dueCents.
        QCOMPARE(centsAt(reply.body, "previous_balance_cents"), before.balanceCents);
        QCOMPARE(after.status, writeOff ? u"written_off"_qs : u"settled"_qs);
        QCOMPARE(after.balanceCents, qint64(0));
    }

    void reverseResolution()
    {
        // Selects the resolutions still in force, with a count of the loan's payments reversed
        // since each was made. Those reversals can raise the restored balance, but a share that
        // had gone to penalty or late interest does not, so with a count above zero only a lower
        // bound is checked. The ordering keeps a drawn index on the same resolution when a seed is
        // run again.
        const std::vector<server::SqlRow> open = m_books.rows(
            u"SELECT r.id, r.loan_id, r.resolved_by, r.previous_balance_cents, (SELECT COUNT(*) FROM payments p WHERE "
            "p.loan_id = r.loan_id AND p.status = 'reversed' AND p.reversed_at > r.created_at) FROM loan_resolutions r "
            "WHERE r.organization_id = ? AND r.reversal_id IS NULL ORDER BY r.created_at"_qs,
            {m_world.credit.organizationId});
        if (open.empty())
            return advanceDays();
        const server::SqlRow &row = open[m_random.bounded(int(open.size()))];
        const QString loanId = row.text(1);
        const QString path = u"/loans/"_qs + loanId + u"/resolutions/"_qs + row.text(0) + u"/reverse"_qs;
        const QString resolver = row.text(2) == m_managerId ? m_manager : m_secondManager;
        const QString other = row.text(2) == m_managerId ? m_secondManager : m_manager;
        const Json body = Json::parse(R"({"reason": "Encerrado por engano"})");
        // One time in four the resolver tries first. The 403 must leave the resolution in force,
        // or the reversal by the other user below would not get its 200.
        if (m_random.bounded(4) == 0) {
            m_operation = u"reverse the resolution %1 by its own resolver"_qs.arg(row.text(0));
            expectStatus(write("POST", path, resolver, body), 403);
        }
        m_operation = u"reverse the resolution %1"_qs.arg(row.text(0));
        expectStatus(write("POST", path, other, body), 200);
        const LoanView after = checkLoan(loanId);
        QVERIFY2(after.open() || after.status == u"paid", qPrintable(after.status));
        // The balance closed is the balance restored, plus what reversals
        // of payments made while it was closed gave back.
        if (row.whole(4) == 0)
            QCOMPARE(after.balanceCents, row.whole(3));
        else
            QVERIFY(after.balanceCents >= row.whole(3));
        m_operation = u"reverse the reversed resolution %1"_qs.arg(row.text(0));
        // Uses a new key, so this tests a second reversal, not the replay that the call above
        // already sent.
        expectStatus(write("POST", path, other, body), 409);
    }

    void topUp(const QString &loanId)
    {
        const LoanView before = m_views.at(loanId);
        const qint64 term = 3 + m_random.bounded(4);
        Json body = Json::object();
        // From 10000 to 500000 cents in steps of 10000.
        body["extraCapitalCents"] = 10000 + qint64(m_random.bounded(50)) * 10000;
        body["term"] = term;
        // Counts every month as 30 days: a term of 4 is sent with 120 days.
        body["termDays"] = term * 30;
        // Two times in three there is no grace; otherwise it is 0 to 30 days.
        body["graceDays"] = m_random.bounded(3) == 0 ? qint64(m_random.bounded(31)) : qint64(0);
        body["accountId"] = m_world.accountId.toStdString();
        body["reason"] = "Reforço de capital";
        m_operation = u"top up the %1 loan %2 with %3"_qs.arg(before.status, loanId, QString::fromStdString(body.dump()));
        const JsonReply reply = write("POST", u"/loans/"_qs + loanId + u"/topup"_qs, m_manager, body);
        const LoanView after = checkLoan(loanId);
        // A closed loan gives 409 here, while resolve expects 422 for the same state.
        if (!before.open()) {
            expectStatus(reply, 409);
            return;
        }
        expectStatus(reply, 200);
        // The extra brings interest of its own, so the check after this one is a lower bound:
        // 200000 owed plus 50000 extra must give at least 250000.
        QVERIFY2(after.open(), qPrintable(after.status));
        // The open principal and the unpaid interest stay owed, the extra is added.
        QVERIFY(after.balanceCents >= before.balanceCents + body["extraCapitalCents"].get<qint64>());
    }

    void restructure(const QString &loanId)
    {
        // The terms the institution's two products offer: 6 months at 5 %, 24 at 3 % a month.
        const bool longer = m_random.bounded(3) == 0;
        const qint64 termDays = longer ? 720 : 180;
        const QString rate = longer ? u"3.00"_qs : u"5.00"_qs;
        static const QString kTypes[] = {u"hardship"_qs, u"term"_qs, u"renewal"_qs, u"grace"_qs};
        const QString type = kTypes[m_random.bounded(4)];
        // Read afresh because the plan is built from the record and its installments, which the
        // stored view does not hold.
        const Json loan = loanOf(m_server, m_manager, loanId);
        CreditCase creditCase;
        creditCase.id = loanId;
        creditCase.status = textAt(loan, "status");
        creditCase.months = centsAt(loan, "months");
        std::vector<Json> installments;
        qint64 openPrincipal = 0;
        for (const Json &row : installmentsOf(m_server, m_manager, loanId)) {
            // Only principal is summed; interest and charges do not count towards what can be
            // spread again.
            openPrincipal += centsAt(row, "principal_cents") - centsAt(row, "paid_principal_cents");
            installments.push_back(row);
        }
        if (openPrincipal == 0)
            return advanceDays();   // only interest left: nothing to spread over a new term
        // The term choice packs four parts into one text: for the shorter product it reads
        // "180:5.00:months:6", the last number being the days divided by 30.
        const QMap<QString, QString> choices{
            {u"term"_qs, u"%1:%2:months:%3"_qs.arg(termDays).arg(rate).arg(termDays / 30)},
            {u"reason"_qs, type},
            {u"frequency"_qs, u"monthly"_qs},
            {u"rateBasis"_qs, u"monthly"_qs}};
        // Only the "grace" type asks for grace days; the other three send zero.
        const QMap<QString, QString> texts{{u"graceDays"_qs, type == u"grace" ? u"10"_qs : u"0"_qs},
                                           {u"justification"_qs, u"Perdeu o emprego"_qs}};
        Json body;
        try {
            body = RestructuringPlan::fromForm(creditCase, installments, choices, texts).toPayload(today());
        } catch (const ApiFailure &refused) {
            // A plan refused before anything is sent counts as a warning, not a failure, and days
            // pass instead. The message carries the installments so that the case can be rebuilt.
            qWarning("plan refused: %s (open principal %lld) %s", refused.what(), openPrincipal,
                     Json(installments).dump().c_str());
            return advanceDays();
        }
        m_operation = u"restructure %1 over %2 days (%3)"_qs.arg(loanId).arg(termDays).arg(type);
        expectStatus(write("POST", u"/loan-adjustments"_qs, m_manager, body), 201);
        const LoanView after = checkLoan(loanId);
        QVERIFY2(after.open() || after.status == u"paid", qPrintable(after.status));
        // The schedule is the one the workstation built.
        const Json plan = body["newSnapshot"]["schedule"];
        const Json rows = installmentsOf(m_server, m_manager, loanId);
        // Must hold before the loop, which uses one index for both lists and compares them
        // position by position.
        QCOMPARE(rows.size(), plan.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QCOMPARE(centsAt(rows[i], "principal_cents"), centsAt(plan[i], "principalCents"));
            QCOMPARE(centsAt(rows[i], "interest_cents"), centsAt(plan[i], "interestCents"));
        }
    }

    // The loan's record and installments judged by the ledger's rules.
    LoanView checkLoan(const QString &loanId)
    {
        // Recomputes the loan from its schedule and compares every total with the server's. When a
        // check fails, the lambda ends early: the caller gets a default view with an empty status,
        // and the stored view stays as it was.
        const JsonReply reply = m_server.api("GET", u"/loans/"_qs + loanId + u"/360"_qs, m_manager);
        LoanView view;
        [&] {
            QVERIFY2(reply.status == 200, reply.raw.constData());
            const Json &loan = reply.body["loan"];
            const QDate now = today();
            // Keyed by installment id and limited to rows that are not archived. The size
            // comparison below therefore also shows that the schedule has as many rows as the live
            // installments.
            std::map<QString, std::pair<qint64, qint64>> waived;
            for (const server::SqlRow &row : m_books.rows(
                     u"SELECT id, waived_late_interest_cents, waived_penalty_cents FROM installments WHERE "
                     "loan_id = ? AND archived = FALSE"_qs,
                     {loanId}))
                waived[row.text(0)] = {row.whole(1), row.whole(2)};
            // Stays empty unless a resolution is in force. When set, it overrides the status of
            // the loan and of each of its rows.
            QString closedAs;
            for (const Json &resolution : reply.body["resolutions"])
                if (resolution["reversal_id"].is_null())
                    closedAs = textAt(resolution, "resolution_type") == u"write_off" ? u"written_off"_qs
                                                                                     : u"settled"_qs;
            qint64 balance = 0, overdue = 0, outstanding = 0, charges = 0, daysOverdue = 0;
            const Json &schedule = reply.body["schedule"];
            QCOMPARE(schedule.size(), waived.size());
            for (const Json &row : schedule) {
                // What the contract still asks for, without charges. It stays positive on a
                // resolved loan, whose remaining_cents must nevertheless be zero.
                const qint64 contractual = centsAt(row, "principal_cents") + centsAt(row, "interest_cents")
                    - centsAt(row, "paid_principal_cents") - centsAt(row, "paid_interest_cents");
                const qint64 remaining = centsAt(row, "remaining_cents");
                const QDate due = QDate::fromString(textAt(row, "due_date"), Qt::ISODate);
                QVERIFY2(contractual >= 0 && remaining >= 0, qPrintable(QString::fromStdString(row.dump())));
                QCOMPARE(centsAt(row, "paid_cents"),
                         centsAt(row, "paid_principal_cents") + centsAt(row, "paid_interest_cents"));
                QCOMPARE(remaining, closedAs.isEmpty() ? contractual : qint64(0));
                // Each component is floored at zero separately below. With 900 of late interest
                // accrued and 1200 paid, the result is 0; without the floor, the extra 300 would
                // be taken off the penalty.
                const auto [waivedLate, waivedPenalty] = waived.at(textAt(row, "id"));
                // A row closed at its paid amounts by a top-up accrues on its
                // reduced amount: less than was paid then, never owed again.
                const qint64 rowCharges =
                    std::max<qint64>(0, centsAt(row, "late_interest_cents") - centsAt(row, "paid_late_interest_cents")
                                            - waivedLate)
                    + std::max<qint64>(0, centsAt(row, "penalty_cents") - centsAt(row, "paid_penalty_cents")
                                              - waivedPenalty);
                if (closedAs.isEmpty())
                    charges += rowCharges;
                balance += remaining;
                // Strictly before today: a row due today is not late yet.
                if (due < now) {
                    overdue += remaining;
                    // The longest delay counts, so the oldest unpaid row sets the figure; rows
                    // already paid do not.
                    if (remaining > 0)
                        daysOverdue = std::max(daysOverdue, due.daysTo(now));
                } else if (closedAs.isEmpty()) {
                    // Only principal, and only from rows not yet past due. Late principal shows in
                    // overdue instead.
                    outstanding += centsAt(row, "principal_cents") - centsAt(row, "paid_principal_cents");
                }
                QString rowStatus = closedAs;
                // The order decides: a part-paid row past its due date is overdue, and partial is
                // left for rows still in time.
                if (rowStatus.isEmpty())
                    rowStatus = contractual == 0 ? u"paid"_qs
                        : due < now              ? u"overdue"_qs
                        : contractual < centsAt(row, "principal_cents") + centsAt(row, "interest_cents")
                        ? u"partial"_qs
                        : u"pending"_qs;
                QCOMPARE(textAt(row, "status"), rowStatus);
            }
            QString status = closedAs;
            // Charges alone keep a loan from being paid. With all rows paid and a penalty left,
            // the balance is 0 and so are the days overdue, which makes it active.
            if (status.isEmpty())
                status = balance == 0 && charges == 0 ? u"paid"_qs : daysOverdue > 0 ? u"overdue"_qs : u"active"_qs;
            QCOMPARE(textAt(loan, "status"), status);
            QCOMPARE(centsAt(loan, "balance_cents"), balance);
            QCOMPARE(centsAt(loan, "overdue_cents"), overdue);
            QCOMPARE(centsAt(loan, "days_overdue"), daysOverdue);
            // The loop does not sum this figure for a resolved loan, so there is nothing to
            // compare it with.
            if (closedAs.isEmpty())
                QCOMPARE(centsAt(loan, "outstanding_cents"), outstanding);
            QCOMPARE(centsAt(loan, "total_installments"), qint64(schedule.size()));
            // Reversed payments stay in the list but are not counted.
            qint64 confirmed = 0;
            for (const Json &payment : reply.body["payments"])
                confirmed += textAt(payment, "status") == u"confirmed" ? 1 : 0;
            QCOMPARE(centsAt(loan, "payments_count"), confirmed);
            view = LoanView{status, balance, charges};
            // The three maps are updated together, after all checks have passed, so they describe
            // the same read.
            m_views[loanId] = view;
            m_records[loanId] = loan;
            m_readOnDay[loanId] = m_shift;
        }();
        return view;
    }

    // GET /loans, read from the stored figures, agrees with each loan's own read.
    void checkList()
    {
        std::size_t seen = 0;
        // A page with fewer than 100 rows is the last; a full one leads to another request, even
        // if that comes back empty.
        for (qint64 offset = 0;; offset += 100) {
            const JsonReply reply = m_server.api(
                "GET", u"/loans?limit=100&offset=%1&clientId=%2"_qs.arg(offset).arg(m_world.credit.clientId), m_manager);
            QCOMPARE(reply.status, 200);
            const Json &rows = reply.body["data"];
            for (const Json &row : rows) {
                const auto known = m_records.find(textAt(row, "id"));
                if (known == m_records.end() || m_readOnDay.at(known->first) != m_shift)
                    continue;   // not read today: its figures may have moved with the days
                // Counted so that the comparison after the loop also catches a loan missing from
                // the list, which the field checks alone would not notice.
                ++seen;
                for (const char *key : {"status", "balance_cents", "overdue_cents", "days_overdue", "outstanding_cents",
                                        "payments_count", "settled_installments", "total_installments",
                                        "principal_cents", "installment_cents", "maturity_date"})
                    QVERIFY2(row[key] == known->second[key],
                             qPrintable(u"%1 of %2: listed %3, read %4"_qs.arg(QString::fromUtf8(key), known->first,
                                                                               QString::fromStdString(row[key].dump()),
                                                                               QString::fromStdString(
                                                                                   known->second[key].dump()))));
            }
            if (rows.size() < 100)
                break;
        }
        QCOMPARE(seen, std::size_t(std::count_if(m_readOnDay.begin(), m_readOnDay.end(),
                                                  [&](const auto &read) { return read.second == m_shift; })));
    }

    ServerHarness &m_server;
    LedgerWorld &m_world;
    ServerBooks m_books;
    QRandomGenerator m_random;
    QString m_manager, m_secondManager, m_operator, m_managerId;
    // Days added to the server's clock since the start. It only grows, by at least one each time,
    // so an equal value means the same test day.
    qint64 m_shift = 0;
    std::vector<QString> m_loans;
    std::vector<QString> m_payments;
    std::map<QString, LoanView> m_views;
    // The whole loan record as checkLoan read it, kept for the field by field comparison in
    // checkList.
    std::map<QString, Json> m_records;
    std::map<QString, qint64> m_readOnDay;   // the clock's shift when each record was read
    QString m_operation;
};

} // namespace

// Runs the whole walk once for each row that addServerBackendRows supplies, with a new world and a
// new LedgerWalk each time.
class LedgerRandomTest : public QObject
{
    Q_OBJECT

private:
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};

private slots:
    void mixedOperations_data() { addServerBackendRows(); }

    void mixedOperations()
    {
        FETCH_SERVER(m_servers, server);
        LedgerWorld world = openLedgerWorld(server);
        // The walk writes loans off and lets them run late: the institution
        // keeps lending to this client regardless.
        world.credit.seed->riskOverride(world.credit.organizationId, world.credit.clientId, u"approve"_qs);
        const qint64 steps = knob("LEDGER_RANDOM_STEPS", 600);
        // Cut to 32 bits. The failure text prints the value after the cut, so entering the printed
        // number repeats the same choices.
        const quint32 seed = quint32(knob("LEDGER_RANDOM_SEED", 20261218));
        LedgerWalk walk(server, world, seed);
        QElapsedTimer timer;
        timer.start();
        for (qint64 n = 0; n < steps; ++n) {
            walk.step();
            // Helpers cannot stop this loop themselves. Without this test, the walk would go on
            // from stale views and the message would name a later operation.
            if (QTest::currentTestFailed()) {
                // Comes before QFAIL, which returns at once and would leave the server's clock
                // shifted.
                shiftClock(server, 0);
                QFAIL(qPrintable(u"step %1 of seed %2: %3"_qs.arg(n).arg(seed).arg(walk.lastOperation())));
            }
        }
        walk.finalCheck();
        shiftClock(server, 0);
        qInfo("%lld operations (%zu loans, %zu payments) in %.1f s", steps, walk.loans(), walk.payments(),
              double(timer.elapsed()) / 1000);
    }
};

QTEST_MAIN(LedgerRandomTest)
#include "ledger_random_test.moc"
