/*
 * Checks the ledger's calculations by calling them directly, with no server or database. Each slot
 * with a table gets its rows from the slot of the same name ending in _data and runs once per row,
 * while the others hold their cases in the body. Installments come from one helper and are placed
 * around a fixed due date, with "today" given as a number of days from it, so the results do not
 * depend on the real date. Amounts are in cents and daily rates in basis points.
 */
#include "server/ledger/late_charges.h"
#include "server/ledger/loan_figures.h"
#include "server/ledger/payment_allocation.h"

#include <QtTest>

using namespace server;

// The ledger's pure rules over tables of cases: late charges, the spread of
// a payment over installments and components, and the figures and status a
// loan's installments give.
namespace {

// The second installment in these tests falls one month later, on 10 April, which is 31 days after
// this date.
const QDate kDue(2026, 3, 10);

// Does not set a settlement day, even when the paid amounts cover the row. A test that depends on
// when a row was settled has to set settledOn itself.
LedgerInstallment installment(int number, QDate due, qint64 principal, qint64 interest, qint64 paidPrincipal = 0,
                              qint64 paidInterest = 0)
{
    LedgerInstallment row;
    row.id = QString::number(number);
    row.number = number;
    row.dueDate = due;
    row.principalCents = principal;
    row.interestCents = interest;
    row.paidPrincipalCents = paidPrincipal;
    row.paidInterestCents = paidInterest;
    return row;
}

// Charges are switched on here; the lateCharges test changes the flag afterwards for its
// switched-off row. The values are passed by position, so their order must follow the fields of
// LateTerms.
LateTerms lateTerms(qint64 dailyBps, qint64 tolerance, qint64 penalty, std::optional<qint64> cap = std::nullopt)
{
    return LateTerms{true, dailyBps, tolerance, penalty, cap};
}

} // namespace

class LedgerRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void lateCharges_data()
    {
        // QtTest matches a value to its column by exact type, which is why the literals below are
        // wrapped in qint64().
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<qint64>("dailyBps");
        QTest::addColumn<qint64>("tolerance");
        QTest::addColumn<qint64>("penalty");
        QTest::addColumn<qint64>("cap");   // -1: none
        QTest::addColumn<int>("daysLate");
        QTest::addColumn<int>("settledAfter");   // -1: open
        QTest::addColumn<qint64>("lateInterest");
        QTest::addColumn<qint64>("penaltyDue");
        // 10 000,00 MT installment: 1 bps a day is 1,00 MT a day.
        QTest::newRow("switched off") << false << qint64(10) << qint64(0) << qint64(5000) << qint64(-1) << 30 << -1
                                      << qint64(0) << qint64(0);
        QTest::newRow("not yet due") << true << qint64(10) << qint64(0) << qint64(5000) << qint64(-1) << -3 << -1
                                     << qint64(0) << qint64(0);
        // The last day of the tolerance is still free: five days late with a tolerance of five
        // costs nothing.
        QTest::newRow("within tolerance") << true << qint64(10) << qint64(5) << qint64(5000) << qint64(-1) << 5 << -1
                                          << qint64(0) << qint64(0);
        // Only the days beyond the tolerance earn interest: 6 - 5 = 1 day at 10 bps of 1000000
        // gives 1000, where counting all six would give 6000. The penalty is due in full from that
        // day.
        QTest::newRow("a day past tolerance") << true << qint64(10) << qint64(5) << qint64(5000) << qint64(-1) << 6
                                              << -1 << qint64(1000) << qint64(5000);
        QTest::newRow("thirty days") << true << qint64(10) << qint64(0) << qint64(0) << qint64(-1) << 30 << -1
                                     << qint64(30000) << qint64(0);
        // The cap is in basis points of the installment: 200 bps of 1000000 is 20000, which cuts
        // the 30000 that thirty days would earn.
        QTest::newRow("capped") << true << qint64(10) << qint64(0) << qint64(0) << qint64(200) << 30 << -1
                                << qint64(20000) << qint64(0);
        // Looked at on day 30 but settled on day 12, so 12 days at 1000 count. The penalty stays
        // due after settlement.
        QTest::newRow("stops at settlement") << true << qint64(10) << qint64(0) << qint64(2500) << qint64(-1) << 30
                                             << 12 << qint64(12000) << qint64(2500);
        QTest::newRow("half a cent rounds away") << true << qint64(1) << qint64(0) << qint64(0) << qint64(-1) << 1
                                                 << -1 << qint64(1) << qint64(0);
    }

    void lateCharges()
    {
        QFETCH(bool, enabled);
        QFETCH(qint64, dailyBps);
        QFETCH(qint64, tolerance);
        QFETCH(qint64, penalty);
        QFETCH(qint64, cap);
        QFETCH(int, daysLate);
        QFETCH(int, settledAfter);
        QFETCH(qint64, lateInterest);
        QFETCH(qint64, penaltyDue);
        // The table cannot hold an optional, so a negative cap stands for none and is turned into
        // nullopt here.
        LateTerms terms = lateTerms(dailyBps, tolerance, penalty, cap < 0 ? std::nullopt : std::optional(cap));
        terms.enabled = enabled;
        // "half a cent" is a 50,00 MT installment at 1 bps: 0,5 cents a day.
        const bool tiny = QByteArray(QTest::currentDataTag()).startsWith("half");
        // Charges run on principal and interest together: 900000 + 100000, or 4990 + 10 for the
        // tiny row. That row is recognised by the start of its name, so renaming it would give it
        // the large installment and a late interest of 100 instead of 1.
        LedgerInstallment row = installment(1, kDue, tiny ? 4990 : 900000, tiny ? 10 : 100000);
        if (settledAfter >= 0)
            row.settledOn = kDue.addDays(settledAfter);
        const Charges charges = accruedCharges(terms, row, kDue.addDays(daysLate));
        QCOMPARE(charges.lateInterestCents, lateInterest);
        QCOMPARE(charges.penaltyCents, penaltyDue);
    }

    void chargesDueLessPaidAndWaived()
    {
        const LateTerms terms = lateTerms(10, 0, 5000);
        LedgerInstallment row = installment(1, kDue, 900000, 100000);
        row.paidPenaltyCents = 5000;
        row.paidLateInterestCents = 4000;
        row.waivedLateInterestCents = 1000;
        // Ten days at 1000 accrue 10000; 4000 paid and 1000 waived leave 5000. The penalty of 5000
        // has been paid in full.
        const Charges due = chargesDue(terms, row, kDue.addDays(10));
        QCOMPARE(due.penaltyCents, qint64(0));
        QCOMPARE(due.lateInterestCents, qint64(10000 - 5000));
        // Paid and waived now come to 54000 against 10000 accrued.
        row.waivedLateInterestCents = 50000;   // never below zero
        QCOMPARE(chargesDue(terms, row, kDue.addDays(10)).lateInterestCents, qint64(0));
    }

    void allocation_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<int>("daysAfterFirstDue");
        // The installment is the row's position counted from zero, not its number, so "0" means
        // installment 1. The lists are compared in order, which makes the sequence of components
        // part of the expectation.
        QTest::addColumn<QStringList>("expected");   // "installment:component:cents"
        // Two rows of 1 000,00 + 100,00; charges: 50,00 penalty, 1 bps a day on 1 100,00 (0,11 a day).
        QTest::newRow("part of the first, principal first")
            << qint64(60000) << -5 << QStringList{u"0:principal:60000"_qs};
        QTest::newRow("first row whole")
            << qint64(110000) << -5 << QStringList{u"0:principal:100000"_qs, u"0:interest:10000"_qs};
        QTest::newRow("prepayment runs into the next row")
            << qint64(150000) << -5
            << QStringList{u"0:principal:100000"_qs, u"0:interest:10000"_qs, u"1:principal:40000"_qs};
        // Ten days at 11 cents make 110, and 20000 - 5000 - 110 leaves 14890 for the principal.
        QTest::newRow("late: penalty, late interest, then the row")
            << qint64(20000) << 10
            << QStringList{u"0:penalty:5000"_qs, u"0:late_interest:110"_qs, u"0:principal:14890"_qs};
        // The charges of 5110 plus two rows of 110000 make 225110. The second row is not due until
        // day 31, so it adds no charges on day 10.
        QTest::newRow("everything due")
            << qint64(225110) << 10
            << QStringList{u"0:penalty:5000"_qs, u"0:late_interest:110"_qs, u"0:principal:100000"_qs,
                           u"0:interest:10000"_qs, u"1:principal:100000"_qs, u"1:interest:10000"_qs};
    }

    void allocation()
    {
        QFETCH(qint64, amount);
        QFETCH(int, daysAfterFirstDue);
        QFETCH(QStringList, expected);
        const std::vector<LedgerInstallment> rows{installment(1, kDue, 100000, 10000),
                                                  installment(2, kDue.addMonths(1), 100000, 10000)};
        const LateTerms terms = lateTerms(1, 0, 5000);
        const QDate today = kDue.addDays(daysAfterFirstDue);
        // Guards the table itself: the cases here are meant to stay within the debt, and an amount
        // above it would be a mistake in the row.
        QVERIFY(amount <= totalDueCents(rows, terms, today));
        QStringList got;
        qint64 sum = 0;
        for (const AllocationLine &line : allocatePayment(rows, terms, today, amount)) {
            got << QString::number(line.installment) + u':' + QString::fromLatin1(componentCode(line.component))
                    + u':' + QString::number(line.amountCents);
            sum += line.amountCents;
        }
        QCOMPARE(got, expected);
        // Shows that the lines use up the payment exactly, whatever their order.
        QCOMPARE(sum, amount);
    }

    void settledRowsAreSkipped()
    {
        std::vector<LedgerInstallment> rows{installment(1, kDue, 100000, 10000, 100000, 10000),
                                            installment(2, kDue.addMonths(1), 100000, 10000)};
        // Settled on its due date, so the row has no late days and adds no charges of its own.
        rows[0].settledOn = kDue;
        // On day 40 the second row is 9 days late. Its penalty of 5000 takes the whole 500, which
        // is why a single line is expected, at position 1.
        const std::vector<AllocationLine> lines = allocatePayment(rows, lateTerms(1, 0, 5000), kDue.addDays(40), 500);
        QCOMPARE(lines.size(), std::size_t(1));
        QCOMPARE(lines.front().installment, std::size_t(1));
        // On day 10 the second row is not late yet, so only its 110000 is owed.
        QCOMPARE(totalDueCents(rows, lateTerms(1, 0, 5000), kDue.addDays(10)), qint64(110000));
    }

    void figuresAndStatus_data()
    {
        QTest::addColumn<int>("daysAfterFirstDue");
        QTest::addColumn<qint64>("paidFirst");   // of the first row's 1 100,00
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<qint64>("overdue");
        QTest::addColumn<qint64>("outstanding");
        QTest::addColumn<int>("daysOverdue");
        QTest::addColumn<QString>("status");
        QTest::newRow("before the first due date") << -1 << qint64(0) << qint64(220000) << qint64(0) << qint64(200000)
                                                   << 0 << u"active"_qs;
        QTest::newRow("on the due date") << 0 << qint64(0) << qint64(220000) << qint64(0) << qint64(200000) << 0
                                         << u"active"_qs;
        // From the first day late, the whole unpaid row counts as overdue, and its principal
        // leaves the outstanding figure, which keeps only the second row's 100000.
        QTest::newRow("a day late") << 1 << qint64(0) << qint64(220000) << qint64(110000) << qint64(100000) << 1
                                    << u"overdue"_qs;
        // Paying 50000 lowers the balance to 170000 and the overdue part to 60000. Outstanding
        // does not move, because the payment went to the late row.
        QTest::newRow("late, part paid") << 15 << qint64(50000) << qint64(170000) << qint64(60000) << qint64(100000)
                                         << 15 << u"overdue"_qs;
        QTest::newRow("first paid, in time") << 15 << qint64(110000) << qint64(110000) << qint64(0) << qint64(100000)
                                             << 0 << u"active"_qs;
    }

    void figuresAndStatus()
    {
        QFETCH(int, daysAfterFirstDue);
        QFETCH(qint64, paidFirst);
        QFETCH(qint64, balance);
        QFETCH(qint64, overdue);
        QFETCH(qint64, outstanding);
        QFETCH(int, daysOverdue);
        QFETCH(QString, status);
        // Fills principal first, as the allocation does: 50000 is all principal, while 110000
        // splits into 100000 and 10000.
        const qint64 paidPrincipal = std::min<qint64>(paidFirst, 100000);
        const std::vector<LedgerInstallment> rows{
            installment(1, kDue, 100000, 10000, paidPrincipal, paidFirst - paidPrincipal),
            installment(2, kDue.addMonths(1), 100000, 10000)};
        const LoanFigures figures = loanFigures(rows, LateTerms{}, kDue.addDays(daysAfterFirstDue));
        QCOMPARE(figures.balanceCents, balance);
        QCOMPARE(figures.overdueCents, overdue);
        QCOMPARE(figures.outstandingCents, outstanding);
        QCOMPARE(figures.daysOverdue, daysOverdue);
        QCOMPARE(figures.totalInstallments, 2);
        QCOMPARE(figures.installmentCents, qint64(110000));
        // The loan matures on the due date of its last row.
        QCOMPARE(figures.maturityDate, std::optional<QDate>(kDue.addMonths(1)));
        // The status is made in two steps: the state after a write knows only open or closed, and
        // the days overdue then turn an open loan into "active" or "overdue".
        QCOMPARE(loanStatus(stateAfterWrite(LoanState::Open, figures), figures.daysOverdue), status);
    }

    void closingStates()
    {
        const std::vector<LedgerInstallment> paid{installment(1, kDue, 100000, 10000, 100000, 10000)};
        // Viewed three days after the due date, yet fully paid, so the lateness must not keep the
        // loan open.
        const LoanFigures figures = loanFigures(paid, LateTerms{}, kDue.addDays(3));
        QCOMPARE(figures.settledInstallments, 1);
        QCOMPARE(stateAfterWrite(LoanState::Open, figures), LoanState::Paid);
        // A resolution holds whatever the installments say, and shows nothing left.
        const std::vector<LedgerInstallment> open{installment(1, kDue, 100000, 10000)};
        // Unpaid and three days late, so that keeping a resolved state is tested against figures
        // which by themselves would give an overdue loan.
        const LoanFigures late = loanFigures(open, LateTerms{}, kDue.addDays(3));
        QCOMPARE(stateAfterWrite(LoanState::WrittenOff, late), LoanState::WrittenOff);
        QCOMPARE(loanStatus(LoanState::Settled, late.daysOverdue), u"settled"_qs);
        // Sets to zero what the figures above still show as owed and late.
        const LoanFigures shown = frozen(late);
        QCOMPARE(shown.balanceCents, qint64(0));
        QCOMPARE(shown.overdueCents, qint64(0));
        QCOMPARE(shown.daysOverdue, 0);
        // Charges still due keep a loan open though its installments are paid.
        LedgerInstallment latePaid = installment(1, kDue, 100000, 10000, 100000, 10000);
        // Paid ten days late and looked at two days after that. Interest stops on the settlement
        // day: 10 bps of 110000 is 110 a day, so ten days give 1100, not the 1320 of twelve days.
        latePaid.settledOn = kDue.addDays(10);
        const LoanFigures owing = loanFigures({latePaid}, lateTerms(10, 0, 0), kDue.addDays(12));
        QCOMPARE(owing.pendingLateInterestCents, qint64(1100));
        QCOMPARE(stateAfterWrite(LoanState::Open, owing), LoanState::Open);
    }
};

// These tests only compute with dates, numbers and text, so an application object without a GUI is
// enough.
QTEST_GUILESS_MAIN(LedgerRulesTest)
#include "ledger_rules_test.moc"
