/*
 * Feeds small JSON records to CreditCase::fromJson and compares the fields read back, then checks
 * which statuses isEligibleForStage lists on each page. The second argument of fromJson tells a
 * loan (true) from a request (false), which changes where the amount and the identifier are read.
 * Tests with a table come in pairs: the slot ending in _data fills the rows, and Qt Test runs the
 * slot of the same name once per row. Labels are compared as exact Portuguese text, so a changed
 * label has to change here too. Each test builds its own record, so no order between them matters.
 */
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/credit_stage_rules.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The JSON in requestInAnalysis spells out the same UUID inside a raw string, so the two have to
// be changed together.
const QString kUuid = u"0b6e3a8c-4f2d-4c1b-9a7e-5d3c2b1a0f9e"_s;

CreditCase requestOf(const char *json)
{
    return CreditCase::fromJson(Json::parse(json), false);
}

// The loan reading prefers loan_id over request_id and takes its amount from the balance or the
// principal, never from amount_cents.
CreditCase loanOf(const char *json)
{
    return CreditCase::fromJson(Json::parse(json), true);
}

} // namespace

// Qt Test calls the private slots through the meta-object. allStatuses sits in the plain private
// section, so it stays a helper and is not run as a test.
class CreditCaseTest : public QObject
{
    Q_OBJECT

private slots:
    void requestInAnalysis()
    {
        // The stage and the status disagree in this record and the stage wins: the case reads
        // "analysis", not "documentation".
        const CreditCase creditCase = requestOf(R"({"id": "0b6e3a8c-4f2d-4c1b-9a7e-5d3c2b1a0f9e", "stage": "analysis",
                                                    "status": "documentation", "amount_cents": 1500000,
                                                    "code": "PED-2026-000012", "client_name": "Ana Machava"})");
        QCOMPARE(creditCase.id, kUuid);
        QCOMPARE(creditCase.status, u"analysis"_s);
        QCOMPARE(creditCase.statusLabel, u"Em análise"_s);
        QCOMPARE(creditCase.step, 1);
        // Amounts arrive in cents and are kept in whole units: 1500000 / 100 = 15000.0.
        QCOMPARE(creditCase.amount, 15000.0);
        // The record has no version, and an absent version reads as 1 rather than 0.
        QCOMPARE(creditCase.version, 1);
        QVERIFY(!creditCase.attention);
        QCOMPARE(creditCase.processLabel(), u"PED-2026-000012 · Ana Machava"_s);
    }

    void defaults()
    {
        const CreditCase creditCase = requestOf("{}");
        QCOMPARE(creditCase.id, QString());
        QCOMPARE(creditCase.status, QString());
        // An empty status has a label of its own, whereas an unlisted one such as "cancelled" is
        // shown as its raw code.
        QCOMPARE(creditCase.statusLabel, u"Pendente"_s);
        // Missing display fields get a placeholder text, while the identifier, the dates and the
        // reason stay empty so that callers can tell they are absent.
        QCOMPARE(creditCase.code, u"—"_s);
        QCOMPARE(creditCase.clientName, u"Cliente"_s);
        QCOMPARE(creditCase.officer, u"Equipa de crédito"_s);
        QCOMPARE(creditCase.product, u"Crédito"_s);
        QCOMPARE(creditCase.updatedAt, QString());
        QCOMPARE(creditCase.reason, QString());
        QCOMPARE(creditCase.months, 0);
        QCOMPARE(creditCase.amount, 0.0);
        QCOMPARE(creditCase.paymentsCount, 0);
    }

    void fallbacks()
    {
        // Each preferred key is missing or null, so the second choice is read: status for stage,
        // name for client_name, created_by_name for officer_name, currency for product_name,
        // created_at for updated_at. Whole numbers written as text, such as "4" or "12", are read
        // as numbers.
        const CreditCase creditCase = requestOf(R"({"stage": null, "status": "overdue", "name": "Empresa X",
                                                    "created_by_name": "Rui", "currency": "MZN",
                                                    "created_at": "2026-03-05T10:00:00Z", "version": "4",
                                                    "months": "12", "reason": "Sem garantias",
                                                    "payments_count": 3, "settled_installments": "2",
                                                    "total_installments": 12})");
        QCOMPARE(creditCase.status, u"overdue"_s);
        QCOMPARE(creditCase.statusLabel, u"Malparado"_s);
        QCOMPARE(creditCase.step, 0);
        QVERIFY(creditCase.attention);
        QCOMPARE(creditCase.clientName, u"Empresa X"_s);
        QCOMPARE(creditCase.officer, u"Rui"_s);
        QCOMPARE(creditCase.product, u"MZN"_s);
        QCOMPARE(creditCase.updatedAt, u"2026-03-05T10:00:00Z"_s);
        QCOMPARE(creditCase.version, 4);
        QCOMPARE(creditCase.months, 12);
        QCOMPARE(creditCase.reason, u"Sem garantias"_s);
        QCOMPARE(creditCase.paymentsCount, 3);
        QCOMPARE(creditCase.settledInstallments, 2);
        QCOMPARE(creditCase.totalInstallments, 12);
        // With no code in the record, the label is built from the dash placeholder instead of
        // dropping its first part.
        QCOMPARE(creditCase.processLabel(), u"— · Empresa X"_s);
    }

    void firstKeysWin()
    {
        // Both keys of each pair are present here, so this fixes their order of preference, where
        // the test above only shows that the second key is read at all.
        const CreditCase creditCase = requestOf(R"({"client_name": "Ana", "name": "B", "officer_name": "Olga",
                                                    "created_by_name": "Rui", "product_name": "Mensal",
                                                    "currency": "MZN", "updated_at": "u", "created_at": "c"})");
        QCOMPARE(creditCase.clientName, u"Ana"_s);
        QCOMPARE(creditCase.officer, u"Olga"_s);
        QCOMPARE(creditCase.product, u"Mensal"_s);
        QCOMPARE(creditCase.updatedAt, u"u"_s);
    }

    void requestIdentifierKeys()
    {
        // A request listed with its own id and the loan's: the request's keys come first.
        const CreditCase request = requestOf(R"({"id": "11111111-1111-1111-1111-111111111111",
                                                 "request_id": "22222222-2222-2222-2222-222222222222"})");
        QCOMPARE(request.id, u"22222222-2222-2222-2222-222222222222"_s);
        // The same request_id that won above loses here, because the loan reading looks at loan_id
        // first.
        const CreditCase loan = loanOf(R"({"request_id": "22222222-2222-2222-2222-222222222222",
                                           "loan_id": "33333333-3333-3333-3333-333333333333"})");
        QCOMPARE(loan.id, u"33333333-3333-3333-3333-333333333333"_s);
    }

    void creditLine_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("line");
        // The rate is in basis points: 250 / 100 = 2.5, written with a decimal comma and without a
        // trailing zero.
        QTest::newRow("monthly rate") << R"({"payment_frequency": "monthly", "rate_bps": 250, "rate_period": "monthly"})"
                                      << u"Mensal · 2,5% ao mês"_qs;
        QTest::newRow("annual rate, whole") << R"({"payment_frequency": "weekly", "rate_bps": 3000, "rate_period": "annual"})"
                                            << u"Semanal · 30% ao ano"_qs;
        QTest::newRow("two decimals kept") << R"({"payment_frequency": "biweekly", "rate_bps": 1875, "rate_period": "annual"})"
                                           << u"Quinzenal · 18,75% ao ano"_qs;
        // A rate of 0 counts as present and is printed. Only a missing rate or a missing frequency
        // empties the whole line.
        QTest::newRow("quarterly") << R"({"payment_frequency": "quarterly", "rate_bps": 0, "rate_period": "monthly"})"
                                   << u"Trimestral · 0% ao mês"_qs;
        // A request carries no loan terms: nothing is made up for it.
        QTest::newRow("no frequency") << R"({"rate_bps": 250})" << QString();
        QTest::newRow("no rate") << R"({"payment_frequency": "monthly"})" << QString();
    }
    void creditLine()
    {
        QFETCH(QString, json);
        QFETCH(QString, line);
        QCOMPARE(CreditCase::fromJson(Json::parse(json.toStdString()), true).creditLine, line);
    }

    void loanAmount_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("amount");
        // Presence decides, not size: a balance of 0 is kept as 0.0, where a test for a positive
        // balance would wrongly show 900.0 from the principal.
        QTest::newRow("balance present at 0 wins") << R"({"balance_cents": 0, "principal_cents": 90000})" << 0.0;
        QTest::newRow("no balance reads the principal") << R"({"principal_cents": 90000})" << 900.0;
        // A null balance counts as absent, so the principal is read, here from text: "90000" gives
        // 90000 / 100 = 900.0.
        QTest::newRow("null balance reads the principal") << R"({"balance_cents": null, "principal_cents": "90000"})"
                                                          << 900.0;
        QTest::newRow("balance as text") << R"({"balance_cents": "12345"})" << 123.45;
        QTest::newRow("a loan ignores amount_cents") << R"({"amount_cents": 5000})" << 0.0;
    }
    void loanAmount()
    {
        QFETCH(QString, json);
        QFETCH(double, amount);
        // QCOMPARE compares doubles with a relative tolerance, so 12345 / 100 need not equal
        // 123.45 to the last bit, but a row expecting 0.0 needs an exact zero.
        QCOMPARE(CreditCase::fromJson(Json::parse(json.toStdString()), true).amount, amount);
    }

    void statusTable_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("attention");
        // Steps run from 0 to 4, and no row gives 3: "committee" is 2 and "approved" goes straight
        // to 4. Attention is raised for "rejected" and "overdue", which both fall back to step 0.
        QTest::newRow("documentation") << u"documentation"_s << u"Documentação"_s << 0 << false;
        QTest::newRow("analysis") << u"analysis"_s << u"Em análise"_s << 1 << false;
        QTest::newRow("committee") << u"committee"_s << u"Em comité"_s << 2 << false;
        QTest::newRow("approved skips authorisation") << u"approved"_s << u"Aprovado"_s << 4 << false;
        QTest::newRow("rejected") << u"rejected"_s << u"Recusado"_s << 0 << true;
        QTest::newRow("disbursed") << u"disbursed"_s << u"Concluído"_s << 4 << false;
        QTest::newRow("active") << u"active"_s << u"Vigente"_s << 4 << false;
        QTest::newRow("paid") << u"paid"_s << u"Liquidado"_s << 4 << false;
        QTest::newRow("overdue") << u"overdue"_s << u"Malparado"_s << 0 << true;
        QTest::newRow("settled") << u"settled"_s << u"Encerrado"_s << 4 << false;
        QTest::newRow("written_off") << u"written_off"_s << u"Abatido"_s << 4 << false;
        QTest::newRow("cancelled reads as itself") << u"cancelled"_s << u"cancelled"_s << 0 << false;
    }
    void statusTable()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(int, step);
        QFETCH(bool, attention);
        // Only the status is set and no stage, so these rows also rely on the status being read
        // when the stage is missing.
        Json record = Json::object();
        record["status"] = status.toStdString();
        const CreditCase creditCase = CreditCase::fromJson(record, false);
        QCOMPARE(creditCase.statusLabel, label);
        QCOMPARE(creditCase.step, step);
        QCOMPARE(creditCase.attention, attention);
    }

    void eligibility_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("financing") << u"financing"_s << QStringList{u"documentation"_s};
        QTest::newRow("financial-analysis") << u"financial-analysis"_s << QStringList{u"analysis"_s};
        QTest::newRow("credit-approval") << u"credit-approval"_s << QStringList{u"committee"_s};
        // Authorisation and disbursement list the same status, so an approved request shows up on
        // both pages.
        QTest::newRow("credit-authorization") << u"credit-authorization"_s << QStringList{u"approved"_s};
        QTest::newRow("credit-disbursement") << u"credit-disbursement"_s << QStringList{u"approved"_s};
        QTest::newRow("credit-restructuring") << u"credit-restructuring"_s
                                              << QStringList{u"active"_s, u"overdue"_s};
        // Built by removal, so the empty status and the unknown "other" are expected on this page
        // as well.
        QStringList allButTwo = allStatuses();
        allButTwo.removeAll(u"cancelled"_s);
        allButTwo.removeAll(u"archived"_s);
        QTest::newRow("credit-status") << u"credit-status"_s << allButTwo;
        QTest::newRow("any other page") << u"clients"_s << allStatuses();
    }
    void eligibility()
    {
        QFETCH(QString, stage);
        QFETCH(QStringList, listed);
        // Every status is asked, not just the listed ones, so a status that wrongly appears on a
        // page fails as surely as one that is missing.
        for (const QString &status : allStatuses())
            QVERIFY2(isEligibleForStage(stage, status) == listed.contains(status), qPrintable(status));
    }

private:
    // Shared by the table and the loop that checks it. The empty text and "other" cover a missing
    // and an unknown status; a new status is only checked once it is added here.
    static QStringList allStatuses()
    {
        return {u"documentation"_s, u"analysis"_s, u"committee"_s, u"approved"_s, u"rejected"_s,
                u"disbursed"_s,     u"active"_s,   u"paid"_s,      u"overdue"_s,  u"settled"_s,
                u"written_off"_s,   u"cancelled"_s, u"archived"_s, u""_s,         u"other"_s};
    }
};

// Creates a main with a QCoreApplication, so the tests need no display. The moc file has to be
// included after it because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(CreditCaseTest)
#include "credit_case_test.moc"
