/*
 * Checks the reads behind a client's credit profile and a debt confession, using scripted answers
 * and a fixed clock. The profile reads the client's loans, then the installments of each unsettled
 * loan in turn, and the risk assessment last. Income and expenses come from the client record,
 * obligations from the installments, and the history text from the loans unless the risk answer
 * carries a label. A failed loan list fails the profile, while a failed risk read only leaves the
 * loans' history in place. The debt confession needs a single read, and its failure is passed on
 * with its status.
 */
#include "core/domain/clock.h"
#include "features/credit/application/credit_case_reads.h"
#include "support/await.h"
#include "support/scripted_repository.h"

#include <QTest>

using testing_support::await;

namespace {

// Must stay above the constants that use it: namespace variables in one source file are
// initialised in the order they are defined.
const QString kClientId = QStringLiteral("c1a2b3c4-0000-4000-8000-000000000001");
const QString kLoans = QStringLiteral("/loans?limit=100&offset=0&clientId=") + kClientId;
const QString kRisk = QStringLiteral("/clients/") + kClientId + QStringLiteral("/risk");

const Json kClient = Json{{"id", kClientId.toStdString()}, {"name", "Ana Mussa"},
                          {"monthly_income_cents", 4500000}, {"monthly_expenses_cents", 1500000}};

// Belongs to the tested client by default; pass another clientId to build a loan that the profile
// has to leave out.
Json loan(const char *id, qint64 balance, const QString &clientId = kClientId)
{
    return Json{{"id", id}, {"client_id", clientId.toStdString()}, {"balance_cents", balance}};
}

// Interest is fixed at zero, so what is owed is simply principal less paid.
Json installment(qint64 principal, qint64 paid, const char *due)
{
    return Json{{"principal_cents", principal}, {"interest_cents", 0}, {"paid_cents", paid}, {"due_date", due}};
}

QString installmentsOf(const char *loanId)
{
    return QStringLiteral("/loans/") + QLatin1String(loanId) + QStringLiteral("/installments");
}

} // namespace

class CreditCaseReadsTest : public QObject
{
    Q_OBJECT

private slots:
    void profileFromLoansAndInstallments();
    void installmentsAreReadOneLoanAtATime();
    void riskLabelReplacesTheHistory_data();
    void riskLabelReplacesTheHistory();
    void clientIdIsEncodedInTheQuery();
    void failedLoansReadFailsTheProfile();
    void debtConfessionReadsInstallments();

private:
    // Decides what counts as overdue: an installment due on 11 December is a week late, one due on
    // 18 January is still to come.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 18), QTime(8, 0), Qt::UTC)};
};

void CreditCaseReadsTest::profileFromLoansAndInstallments()
{
    ScriptedRepository repository;
    // Three of the four loans are the client's. L-2 has a zero balance and counts as settled, and
    // L-other must be dropped although the server returned it.
    repository.answer(kLoans, Json::array({loan("L-1", 590000), loan("L-2", 0),
                                           loan("L-other", 100000, QStringLiteral("someone-else")),
                                           loan("L-3", 100000)}));
    repository.answer(installmentsOf("L-1"), Json::array({installment(3000, 0, "2027-01-18"),
                                                          installment(2900, 0, "2027-02-18")}));
    // The bare 5 is no installment object and must be skipped without failing the read.
    repository.answer(installmentsOf("L-3"), Json::array({installment(1000, 300, "2026-12-11"), 5}));
    // The failed risk read must not fail the profile; it is why the history below is the one built
    // from the loans.
    repository.fail(kRisk, QStringLiteral("Sem ligação."), 0);

    const ClientCreditProfile profile = *await(credit_case_reads::clientCreditProfile(repository, kClient, m_clock)).value;
    QCOMPARE(profile.monthlyIncomeCents, 4500000);
    QCOMPARE(profile.monthlyExpensesCents, 1500000);
    // L-1 adds only its earlier installment, 3000, and not the 2900 due in February. L-3 adds what
    // is left of its overdue one, 1000 - 300 = 700.
    QCOMPARE(profile.obligationsCents, 3000 + 700);
    QCOMPARE(profile.history,
             QStringLiteral("3 créditos na instituição · 1 liquidado · 1 com prestações em atraso"));
    // The settled loan and the other client's loan are not read.
    QCOMPARE(repository.reads(), (QStringList{kLoans, installmentsOf("L-1"), installmentsOf("L-3"), kRisk}));
}

void CreditCaseReadsTest::installmentsAreReadOneLoanAtATime()
{
    ScriptedRepository repository;
    repository.answer(kLoans, Json::array({loan("L-1", 100), loan("L-2", 100)}));
    repository.answer(installmentsOf("L-1"), Json::array());
    repository.answer(installmentsOf("L-2"), Json::array());
    repository.answer(kRisk, Json::object());
    repository.hold(installmentsOf("L-1"));
    repository.hold(installmentsOf("L-2"));
    auto running = credit_case_reads::clientCreditProfile(repository, kClient, m_clock);
    // Both installment reads are held, so a second request sent in parallel would already show up
    // here.
    QCOMPARE(repository.reads(), (QStringList{kLoans, installmentsOf("L-1")}));
    QVERIFY(repository.release(installmentsOf("L-1")));
    // The third read is L-2's, asked for only after L-1 was released. The risk read makes the
    // fourth and comes after L-2 is released.
    QTRY_COMPARE(repository.reads().size(), 3);
    QVERIFY(repository.release(installmentsOf("L-2")));
    QVERIFY(await(std::move(running)).ok());
    QCOMPARE(repository.mostWaiting(), 1);
    QCOMPARE(repository.reads().size(), 4);
}

// With no loans scripted, the fallback history is the "no history" text, which makes it plain
// whether the risk answer was used. A score or reasons without a label are ignored, and so is a
// label inside a list.
void CreditCaseReadsTest::riskLabelReplacesTheHistory_data()
{
    QTest::addColumn<QString>("risk");
    QTest::addColumn<QString>("history");
    QTest::newRow("label, score and reasons")
        << R"({"label": "Bom", "score": 82, "reasons": ["Pagamentos em dia", "Sem atrasos"]})"
        << QStringLiteral("Bom (82/100) · Pagamentos em dia · Sem atrasos");
    QTest::newRow("label alone") << R"({"label": "Regular"})" << QStringLiteral("Regular");
    QTest::newRow("no label keeps the loans' history") << R"({"score": 10, "reasons": ["x"]})"
                                                       << QStringLiteral("Sem histórico de crédito na instituição");
    QTest::newRow("a list keeps the loans' history") << R"([{"label": "Bom"}])"
                                                     << QStringLiteral("Sem histórico de crédito na instituição");
}

void CreditCaseReadsTest::riskLabelReplacesTheHistory()
{
    QFETCH(QString, risk);
    QFETCH(QString, history);
    ScriptedRepository repository;
    repository.answer(kLoans, Json::array());
    repository.answer(kRisk, Json::parse(risk.toStdString()));
    const ClientCreditProfile profile = *await(credit_case_reads::clientCreditProfile(repository, kClient, m_clock)).value;
    QCOMPARE(profile.history, history);
    // The risk answer changes the history alone; the income still comes from the client record.
    QCOMPARE(profile.monthlyIncomeCents, 4500000);
}

void CreditCaseReadsTest::clientIdIsEncodedInTheQuery()
{
    ScriptedRepository repository;
    // Sent raw, the ampersand would end the clientId parameter after "a b". The record also has no
    // income or expenses, and the profile must still succeed.
    const Json client{{"id", "a b&c"}};
    repository.answer(QStringLiteral("/loans?limit=100&offset=0&clientId=a%20b%26c"), Json::array());
    const auto outcome = await(credit_case_reads::clientCreditProfile(repository, client, m_clock));
    QVERIFY(outcome.ok());
    QCOMPARE(repository.reads().first(), QStringLiteral("/loans?limit=100&offset=0&clientId=a%20b%26c"));
}

void CreditCaseReadsTest::failedLoansReadFailsTheProfile()
{
    ScriptedRepository repository;
    repository.fail(kLoans, QStringLiteral("Sem ligação ao servidor."), 0);
    const auto outcome = await(credit_case_reads::clientCreditProfile(repository, kClient, m_clock));
    QCOMPARE(outcome.errorText(), QStringLiteral("Sem ligação ao servidor."));
    // Nothing else is read once the loan list fails, neither installments nor risk.
    QCOMPARE(repository.reads(), QStringList{kLoans});
}

void CreditCaseReadsTest::debtConfessionReadsInstallments()
{
    ScriptedRepository repository;
    repository.answer(installmentsOf("L-1"), Json::array({Json{{"number", 1}}, Json{{"number", 2}}}));
    // The client and case records are handed in and come back unchanged; only the installments are
    // fetched, by the loan id.
    const DebtConfession confession = *await(credit_case_reads::debtConfession(
        repository, Json{{"name", "Ana"}}, Json{{"id", "L-1"}}, QStringLiteral("L-1"))).value;
    QCOMPARE(confession.client, (Json{{"name", "Ana"}}));
    QCOMPARE(confession.creditCase, (Json{{"id", "L-1"}}));
    QCOMPARE(confession.installments.size(), std::size_t(2));

    // An answer that is no list counts as no installments, not as an error. A failed read, further
    // down, does fail and keeps its 404.
    repository.answer(installmentsOf("L-1"), Json::object());
    QVERIFY((*await(credit_case_reads::debtConfession(repository, Json::object(), Json::object(),
                                                      QStringLiteral("L-1"))).value).installments.empty());

    repository.fail(installmentsOf("L-1"), QStringLiteral("Crédito não encontrado."), 404);
    const auto failed = await(credit_case_reads::debtConfession(repository, Json::object(), Json::object(),
                                                                QStringLiteral("L-1")));
    QCOMPARE(failed.apiStatus(), 404);
}

QTEST_GUILESS_MAIN(CreditCaseReadsTest)
#include "credit_case_reads_test.moc"
