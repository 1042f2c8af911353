/*
 * Checks how LoanPosition::fromInstallments reduces a loan's installments to principal paid,
 * interest paid, principal owed and interest owed. Each data row holds a JSON array, which is
 * split into a vector of records before the call. Within an installment the payment covers
 * principal first, and only the rest goes to interest.
 */
#include "features/credit/domain/loan_position.h"

#include <QTest>

Q_DECLARE_METATYPE(LoanPosition)

namespace QTest {
template<>
char *toString(const LoanPosition &position)
{
    // QTest releases the returned text with delete[], so it has to come from qstrdup, which also
    // copies it before the temporary byte array is destroyed.
    return qstrdup(QStringLiteral("paid %1 + %2, owed %3 + %4")
                       .arg(position.principalPaidCents)
                       .arg(position.interestPaidCents)
                       .arg(position.outstandingPrincipalCents)
                       .arg(position.unpaidInterestCents)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class LoanPositionTest : public QObject
{
    Q_OBJECT

private slots:
    void fromInstallments_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<LoanPosition>("position");
        // The payment of 1050 covers 1000 of principal and 50 of interest, which leaves 50 + 100 =
        // 150 of interest owed over both rows.
        QTest::newRow("principal first, then interest")
            << R"([{"principal_cents": 1000, "interest_cents": 100, "paid_cents": 1050},
                   {"principal_cents": 1000, "interest_cents": 100, "paid_cents": 0}])"
            << LoanPosition{1000, 50, 1000, 150};
        QTest::newRow("a part payment is all principal")
            << R"([{"principal_cents": 1000, "interest_cents": 100, "paid_cents": 400}])"
            << LoanPosition{400, 0, 600, 100};
        QTest::newRow("interest paid is at most the interest")
            << R"([{"principal_cents": 1000, "interest_cents": 100, "paid_cents": 1500}])"
            << LoanPosition{1000, 100, 0, 0};
        // 99.5 rounds up to 100 and 1000.4 down to 1000, so the payment covers just the principal.
        QTest::newRow("cents read as text and rounded")
            << R"([{"principal_cents": "1000", "interest_cents": 99.5, "paid_cents": 1000.4}])"
            << LoanPosition{1000, 0, 0, 100};
        QTest::newRow("missing values read 0") << R"([{"principal_cents": 500}, {}])" << LoanPosition{0, 0, 500, 0};
        QTest::newRow("no installments") << "[]" << LoanPosition{};
    }
    void fromInstallments()
    {
        QFETCH(QString, rows);
        QFETCH(LoanPosition, position);
        std::vector<Json> installments;
        for (const Json &row : Json::parse(rows.toStdString()))
            installments.push_back(row);
        QCOMPARE(LoanPosition::fromInstallments(installments), position);
    }
};

QTEST_GUILESS_MAIN(LoanPositionTest)
#include "loan_position_test.moc"
