/*
 * Turns small JSON literals into PortfolioLoan and CollectionCase values and checks the labels,
 * amounts, dates and fallbacks they end up with. The table-driven tests take their rows from the
 * slot of the same name ending in _data, which Qt Test runs first, and read the columns back with
 * QFETCH. Collection cases are built against a fixed moment, 18 December 2026 at 08:00, so the
 * results do not depend on the day the tests run.
 */
#include "features/credit/domain/collection_case.h"
#include "features/credit/domain/portfolio_loan.h"

#include <QTest>

class PortfolioReadModelsTest : public QObject
{
    Q_OBJECT

private slots:
    void portfolioStatus_data();
    void portfolioStatus();
    void portfolioLoanFields();
    void remainingOf_data();
    void remainingOf();
    void collectionStatus_data();
    void collectionStatus();
    void collectionCaseFields();
};

void PortfolioReadModelsTest::portfolioStatus_data()
{
    // The loan is kept as JSON text and parsed in the test, so a row shows exactly what the reader
    // receives.
    QTest::addColumn<QString>("loan");
    QTest::addColumn<QString>("status");
    QTest::newRow("paid") << R"({"status": "paid"})" << QStringLiteral("Liquidado");
    QTest::newRow("settled") << R"({"status": "settled"})" << QStringLiteral("Liquidado");
    QTest::newRow("overdue") << R"({"status": "overdue"})" << QStringLiteral("Em atraso");
    // A status without a label of its own falls back to the active label, the same result as a
    // missing status.
    QTest::newRow("written off reads active") << R"({"status": "written_off"})" << QStringLiteral("Activo");
    QTest::newRow("absent") << R"({})" << QStringLiteral("Activo");
}

void PortfolioReadModelsTest::portfolioStatus()
{
    QFETCH(QString, loan);
    QFETCH(QString, status);
    QCOMPARE(PortfolioLoan::fromJson(Json::parse(loan.toStdString())).status, status);
}

void PortfolioReadModelsTest::portfolioLoanFields()
{
    // The principal arrives as text and the balance as a fraction, and both must become whole
    // cents: 730000.5 rounds up to 730001. The code repeats the id, and the expected row shows the
    // contract number instead.
    const PortfolioLoan row = PortfolioLoan::fromJson(Json::parse(R"({
        "id": "5b0f7a2e-8c1d-4f3a-9e6b-2d4c8a1f0e37", "code": "5b0f7a2e-8c1d-4f3a-9e6b-2d4c8a1f0e37",
        "contract_number": "CRE-0042", "client_name": "Joana Cossa", "status": "active",
        "principal_cents": "1500000", "balance_cents": 730000.5})"));
    QCOMPARE(row, (PortfolioLoan{QStringLiteral("5b0f7a2e-8c1d-4f3a-9e6b-2d4c8a1f0e37"), QStringLiteral("CRE-0042"),
                                 QStringLiteral("Joana Cossa"), QStringLiteral("Activo"), 1500000, 730001}));
    // With no keys at all the id stays empty, the amounts are 0, and the visible texts get
    // placeholders.
    const PortfolioLoan bare = PortfolioLoan::fromJson(Json::object());
    QCOMPARE(bare, (PortfolioLoan{QString(), QStringLiteral("—"), QStringLiteral("Cliente"), QStringLiteral("Activo"),
                                  0, 0}));
}

void PortfolioReadModelsTest::remainingOf_data()
{
    QTest::addColumn<QString>("installment");
    QTest::addColumn<qint64>("remaining");
    // A remaining value of 0 is a real answer. Treating it as missing would give 100000 + 10000 =
    // 110000.
    QTest::newRow("server's remaining wins even at 0")
        << R"({"remaining_cents": 0, "principal_cents": 100000, "interest_cents": 10000})" << qint64(0);
    // Principal plus interest minus what was paid: 100000 + 10000 - 60000 = 50000.
    QTest::newRow("computed when absent")
        << R"({"principal_cents": 100000, "interest_cents": 10000, "paid_cents": 60000})" << qint64(50000);
    // A null counts as absent, text amounts are read as numbers, and the missing interest counts
    // as 0, so 500 - 100 = 400.
    QTest::newRow("null remaining is computed")
        << R"({"remaining_cents": null, "principal_cents": "500", "paid_cents": 100})" << qint64(400);
    QTest::newRow("remaining as text rounded") << R"({"remaining_cents": "12.5"})" << qint64(13);
    // The difference is not clamped at 0: 100 - 150 stays -50.
    QTest::newRow("overpaid is negative") << R"({"principal_cents": 100, "paid_cents": 150})" << qint64(-50);
}

void PortfolioReadModelsTest::remainingOf()
{
    QFETCH(QString, installment);
    QFETCH(qint64, remaining);
    QCOMPARE(CollectionCase::remainingOf(Json::parse(installment.toStdString())), remaining);
}

void PortfolioReadModelsTest::collectionStatus_data()
{
    QTest::addColumn<QString>("dueDate");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QDate>("day");
    QTest::newRow("yesterday") << QStringLiteral("2026-12-17") << QStringLiteral("Em atraso") << QDate(2026, 12, 17);
    QTest::newRow("today") << QStringLiteral("2026-12-18") << QStringLiteral("Vence hoje") << QDate(2026, 12, 18);
    // Days are compared, not moments: 23:59 lies after the 08:00 used as now, yet the case is due
    // today and the time is dropped.
    QTest::newRow("today late in the day") << QStringLiteral("2026-12-18T23:59:00") << QStringLiteral("Vence hoje")
                                           << QDate(2026, 12, 18);
    QTest::newRow("tomorrow") << QStringLiteral("2026-12-19") << QStringLiteral("A vencer") << QDate(2026, 12, 19);
    // Text that is no date takes the day of the given moment, which also makes the status due
    // today.
    QTest::newRow("unreadable falls due today") << QStringLiteral("amanhã") << QStringLiteral("Vence hoje")
                                                << QDate(2026, 12, 18);
}

void PortfolioReadModelsTest::collectionStatus()
{
    QFETCH(QString, dueDate);
    QFETCH(QString, status);
    QFETCH(QDate, day);
    Json installment = Json::object();
    installment["due_date"] = dueDate.toStdString();
    // The remaining amount and the current moment are passed in by the caller, and the empty loan
    // shows that the status depends on the installment alone.
    const CollectionCase row =
        CollectionCase::fromJson(Json::object(), installment, 100, QDateTime(QDate(2026, 12, 18), QTime(8, 0)));
    QCOMPARE(row.status, status);
    QCOMPARE(row.dueDate, day);
}

void PortfolioReadModelsTest::collectionCaseFields()
{
    const Json loan = Json::parse(R"({"id": "L-1", "code": "CRE-0007", "client_name": "Rui Langa"})");
    // The installment number may come as text; "3" is read as 3.
    const Json installment = Json::parse(R"({"number": "3", "due_date": "2027-01-05"})");
    const CollectionCase row =
        CollectionCase::fromJson(loan, installment, 4200, QDateTime(QDate(2026, 12, 18), QTime(8, 0)));
    QCOMPARE(row, (CollectionCase{QStringLiteral("L-1"), QStringLiteral("CRE-0007"), QStringLiteral("Rui Langa"),
                                  QStringLiteral("A vencer"), 3, 4200, QDate(2027, 1, 5)}));
    // A number written as 2.0 is not accepted as an installment number and reads as 0, unlike the
    // text "3" above.
    const CollectionCase bare = CollectionCase::fromJson(Json::object(), Json::parse(R"({"number": 2.0})"), 1,
                                                         QDateTime(QDate(2026, 12, 18), QTime(8, 0)));
    QCOMPARE(bare.clientName, QStringLiteral("Cliente"));
    QCOMPARE(bare.code, QStringLiteral("—"));
    QCOMPARE(bare.number, 0);
}

QTEST_GUILESS_MAIN(PortfolioReadModelsTest)
#include "portfolio_read_models_test.moc"
