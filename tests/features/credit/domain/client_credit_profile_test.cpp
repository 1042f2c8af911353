/*
 * Checks how a client's credit profile is worked out from the client record, the loans, the
 * installments grouped by loan id and a given current time. ClientCreditProfile::from yields
 * income, expenses, the sum of what is next due on each loan and a history sentence; historyText,
 * which words that sentence from three counts, is also tested alone. Amounts are whole cents, and
 * the clock is passed in, so results do not depend on the day of the run.
 */
#include "features/credit/domain/client_credit_profile.h"

#include <QTest>

namespace {

// The half past ten matters for dueTodayIsNotLate(): the day has already begun, so comparing full
// timestamps would give another answer than comparing dates.
const QDateTime kNow(QDate(2026, 12, 18), QTime(10, 30));

// What is still owed on a row is principal + interest - paid. An empty due date leaves the key out
// altogether, which is a different input from a date that cannot be parsed.
Json installment(qint64 principal, qint64 interest, qint64 paid, const QString &due)
{
    Json row = Json::object();
    row["principal_cents"] = principal;
    row["interest_cents"] = interest;
    row["paid_cents"] = paid;
    if (!due.isEmpty())
        row["due_date"] = due.toStdString();
    return row;
}

Json loan(const QString &id, qint64 balance)
{
    Json row = Json::object();
    row["id"] = id.toStdString();
    row["balance_cents"] = balance;
    return row;
}

} // namespace

class ClientCreditProfileTest : public QObject
{
    Q_OBJECT

private slots:
    void historyText_data();
    void historyText();
    void clientWithoutLoans();
    void threeLoansSettledCurrentAndLate();
    void paidUpLoanWithBalanceAddsNothing();
    void undatedInstallmentIsNeverLateAndSortsLast();
    void dueTodayIsNotLate();
};

// Covers the wording by count: no loans gives one fixed sentence, 1 takes the singular, 0 takes
// the plural "liquidados", and zero late loans turns into "sem prestações em atraso".
void ClientCreditProfileTest::historyText_data()
{
    QTest::addColumn<int>("loans");
    QTest::addColumn<int>("settled");
    QTest::addColumn<int>("late");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << 0 << 0 << QStringLiteral("Sem histórico de crédito na instituição");
    QTest::newRow("singulars") << 1 << 1 << 0
                               << QStringLiteral("1 crédito na instituição · 1 liquidado · sem prestações em atraso");
    QTest::newRow("plurals") << 4 << 0 << 2
                             << QStringLiteral("4 créditos na instituição · 0 liquidados · 2 com prestações em atraso");
}

void ClientCreditProfileTest::historyText()
{
    QFETCH(int, loans);
    QFETCH(int, settled);
    QFETCH(int, late);
    QFETCH(QString, text);
    QCOMPARE(ClientCreditProfile::historyText(loans, settled, late), text);
}

void ClientCreditProfileTest::clientWithoutLoans()
{
    // The expenses arrive as text with a fraction. They must be accepted and rounded to the
    // nearest cent, 1200000.6 to 1200001, and not cut to 1200000.
    const Json client = Json::parse(R"({"monthly_income_cents": 4500000, "monthly_expenses_cents": "1200000.6"})");
    const ClientCreditProfile profile = ClientCreditProfile::from(client, {}, {}, kNow);
    QCOMPARE(profile.monthlyIncomeCents, 4500000);
    QCOMPARE(profile.monthlyExpensesCents, 1200001);
    QCOMPARE(profile.obligationsCents, 0);
    QCOMPARE(profile.history, QStringLiteral("Sem histórico de crédito na instituição"));
}

void ClientCreditProfileTest::threeLoansSettledCurrentAndLate()
{
    const std::vector<Json> loans{loan(QStringLiteral("settled"), 0), loan(QStringLiteral("current"), 590000),
                                  loan(QStringLiteral("late"), 100000)};
    QHash<QString, std::vector<Json>> installments;
    installments.insert(QStringLiteral("settled"), {installment(5000, 500, 5500, QStringLiteral("2026-06-01"))});
    // Listed out of order: the earliest open installment is the obligation.
    installments.insert(QStringLiteral("current"), {installment(2500, 400, 0, QStringLiteral("2027-02-18")),
                                                    installment(2600, 400, 0, QStringLiteral("2027-01-18")),
                                                    installment(2000, 300, 2300, QStringLiteral("2026-11-18"))});
    installments.insert(QStringLiteral("late"), {installment(1000, 200, 500, QStringLiteral("2026-12-11")),
                                                 installment(1000, 200, 0, QStringLiteral("2027-01-11"))});

    const ClientCreditProfile profile = ClientCreditProfile::from(Json::object(), loans, installments, kNow);
    // "current" adds 2600 + 400 = 3000 for January, its earliest open row, since November is fully
    // paid and February comes later. "late" adds 1000 + 200 - 500 = 700 for the row due on 11
    // December, a week before kNow. "settled" has a zero balance and adds nothing.
    QCOMPARE(profile.obligationsCents, 3000 + 700);
    QCOMPARE(profile.history,
             QStringLiteral("3 créditos na instituição · 1 liquidado · 1 com prestações em atraso"));
}

// The single installment is covered, 1000 + 100 = 1100 paid, so nothing is next due. The loan
// still does not count as settled, because that follows the balance, here 250, and not the
// installments.
void ClientCreditProfileTest::paidUpLoanWithBalanceAddsNothing()
{
    QHash<QString, std::vector<Json>> installments;
    installments.insert(QStringLiteral("a"), {installment(1000, 100, 1100, QStringLiteral("2026-10-01"))});
    const ClientCreditProfile profile =
        ClientCreditProfile::from(Json::object(), {loan(QStringLiteral("a"), 250)}, installments, kNow);
    QCOMPARE(profile.obligationsCents, 0);
    QCOMPARE(profile.history,
             QStringLiteral("1 crédito na instituição · 0 liquidados · sem prestações em atraso"));
}

void ClientCreditProfileTest::undatedInstallmentIsNeverLateAndSortsLast()
{
    QHash<QString, std::vector<Json>> installments;
    installments.insert(QStringLiteral("a"), {installment(9000, 0, 0, QString()),
                                              installment(1000, 0, 0, QStringLiteral("2027-03-01"))});
    installments.insert(QStringLiteral("b"), {installment(4000, 0, 0, QStringLiteral("não é data"))});
    const ClientCreditProfile profile = ClientCreditProfile::from(
        Json::object(), {loan(QStringLiteral("a"), 10000), loan(QStringLiteral("b"), 4000)}, installments, kNow);
    // In "a" the dated 1000 comes before the undated 9000, although it is listed second. In "b"
    // the unreadable date counts as no date, but its 4000 is the only open row and is still owed.
    QCOMPARE(profile.obligationsCents, 1000 + 4000);
    QCOMPARE(profile.history,
             QStringLiteral("2 créditos na instituição · 0 liquidados · sem prestações em atraso"));
}

void ClientCreditProfileTest::dueTodayIsNotLate()
{
    QHash<QString, std::vector<Json>> installments;
    // Due on the same date as kNow, so not late. The second loan is due the day before, written as
    // a full timestamp with an offset, and is the one counted as late.
    installments.insert(QStringLiteral("a"), {installment(1000, 0, 0, QStringLiteral("2026-12-18"))});
    installments.insert(QStringLiteral("b"), {installment(1000, 0, 0, QStringLiteral("2026-12-17T23:00:00+02:00"))});
    const ClientCreditProfile profile = ClientCreditProfile::from(
        Json::object(), {loan(QStringLiteral("a"), 1000), loan(QStringLiteral("b"), 1000)}, installments, kNow);
    QCOMPARE(profile.history,
             QStringLiteral("2 créditos na instituição · 0 liquidados · 1 com prestações em atraso"));
}

// The profile is plain computation, so the guiless main with a QCoreApplication is enough and the
// test runs without a display.
QTEST_GUILESS_MAIN(ClientCreditProfileTest)
#include "client_credit_profile_test.moc"
