/*
 * Drives CreditContractData::load against a scripted repository and checks what it assembles and,
 * in three tests, which paths it read and in what order. The loan view is read first, the
 * installments path is read when the view gives no usable schedule, and the client view comes
 * last, with the loan's own client fields as the fallback. Each test scripts its answers before
 * calling loadFrom, because the load runs to its end inside that call.
 */
#include "features/credit/application/credit_contract_data.h"
#include "support/await.h"
#include "support/scripted_repository.h"

#include <QTest>

using testing_support::await;

namespace {

const QString kLoanId = QStringLiteral("9f1c2b3a-4d5e-4f60-8a7b-1c2d3e4f5a6b");
// Must stay below kLoanId: constants in one source file are initialised in the order they are
// defined.
const QString kView = QStringLiteral("/loans/") + kLoanId + QStringLiteral("/360");
const QString kInstallments = QStringLiteral("/loans/") + kLoanId + QStringLiteral("/installments");
// The c-7 has to match client_id in kLoan, since the load takes the client path from the loan
// record.
const QString kClientView = QStringLiteral("/clients/c-7/360");

// The id here differs from kLoanId on purpose of the paths: they follow the id passed to load, not
// the one in the record.
const Json kLoan = Json::parse(R"({"id": "x", "code": "CRE-0007", "client_id": "c-7", "client_name": "Ana Mussa",
                                   "client_phone": "+258841234567", "client_document": "110100123456A"})");

// Expects load to yield a value even when reads fail; such failures show up inside the data, as in
// nothingAnswersStillGivesADocument.
CreditContractData loadFrom(ScriptedRepository &repository)
{
    return *await(CreditContractData::load(repository, kLoanId)).value;
}

} // namespace

class CreditContractDataTest : public QObject
{
    Q_OBJECT

private slots:
    void everythingFromTheViews();
    void viewWithoutScheduleFallsBackToInstallments();
    void clientViewWithoutClientKeyIsTheClient();
    void failedClientReadUsesLoanFields();
    void loanWithoutClientIdReadsNoClient();
    void nothingAnswersStillGivesADocument();
    void scheduleWithANonObjectIsDropped();
};

void CreditContractDataTest::everythingFromTheViews()
{
    ScriptedRepository repository;
    repository.answer(kView, Json{{"loan", kLoan}, {"schedule", Json::array({Json{{"number", 1}}})}});
    repository.answer(kClientView, Json{{"client", Json{{"name", "Ana M. Mussa"}, {"city", "Maputo"}}}});
    const CreditContractData data = loadFrom(repository);
    QCOMPARE(data.loan, std::optional<Json>(kLoan));
    QCOMPARE(data.schedule.size(), std::size_t(1));
    QCOMPARE(data.client, (Json{{"name", "Ana M. Mussa"}, {"city", "Maputo"}}));
    // kInstallments is absent because one object in the view's schedule is enough to skip that
    // read.
    QCOMPARE(repository.reads(), (QStringList{kView, kClientView}));
}

void CreditContractDataTest::viewWithoutScheduleFallsBackToInstallments()
{
    ScriptedRepository repository;
    repository.answer(kView, Json{{"loan", kLoan}});
    // The rows sit under "data" here, while other tests answer with a bare array; both shapes have
    // to be accepted.
    repository.answer(kInstallments, Json{{"data", Json::array({Json{{"number", 1}}, Json{{"number", 2}}})}});
    repository.answer(kClientView, Json{{"client", Json{{"name", "Ana"}}}});
    const CreditContractData data = loadFrom(repository);
    QCOMPARE(data.schedule.size(), std::size_t(2));
    QCOMPARE(data.schedule.at(1), (Json{{"number", 2}}));
    QCOMPARE(repository.reads(), (QStringList{kView, kInstallments, kClientView}));
}

void CreditContractDataTest::clientViewWithoutClientKeyIsTheClient()
{
    ScriptedRepository repository;
    repository.answer(kView, Json{{"loan", kLoan}, {"schedule", Json::array()}});
    repository.answer(kInstallments, Json::array());
    // Without a "client" key the whole answer is taken as the client.
    repository.answer(kClientView, Json{{"name", "Ana"}, {"document", "X1"}});
    const CreditContractData data = loadFrom(repository);
    QCOMPARE(data.client, (Json{{"name", "Ana"}, {"document", "X1"}}));
    QVERIFY(data.schedule.empty());
}

void CreditContractDataTest::failedClientReadUsesLoanFields()
{
    ScriptedRepository repository;
    repository.answer(kView, Json{{"loan", kLoan}, {"schedule", Json::array({Json{{"number", 1}}})}});
    repository.fail(kClientView, QStringLiteral("Sem ligação."), 0);
    const CreditContractData data = loadFrom(repository);
    // The loan's client_name, client_phone and client_document are renamed to name, phone and
    // document.
    QCOMPARE(data.client, (Json{{"name", "Ana Mussa"}, {"phone", "+258841234567"}, {"document", "110100123456A"}}));
}

void CreditContractDataTest::loanWithoutClientIdReadsNoClient()
{
    ScriptedRepository repository;
    // An empty schedule counts as a missing one, so the installments are still read.
    repository.answer(kView, Json{{"loan", Json{{"client_name", "Rui Langa"}}}, {"schedule", Json::array()}});
    repository.answer(kInstallments, Json::array({Json{{"number", 1}}}));
    const CreditContractData data = loadFrom(repository);
    // Fields the loan lacks stay present as null, so the fallback client has the same three keys
    // whatever the loan holds.
    QCOMPARE(data.client, (Json{{"name", "Rui Langa"}, {"phone", nullptr}, {"document", nullptr}}));
    QCOMPARE(repository.reads(), (QStringList{kView, kInstallments}));
}

void CreditContractDataTest::nothingAnswersStillGivesADocument()
{
    ScriptedRepository repository;
    repository.fail(kView, QStringLiteral("Sem ligação."), 0);
    repository.fail(kInstallments, QStringLiteral("Sem ligação."), 0);
    const CreditContractData data = loadFrom(repository);
    QCOMPARE(data.loan, std::nullopt);
    QVERIFY(data.loanFailure);   // a contract is not drawn over the fallbacks
    QVERIFY(data.schedule.empty());
    // With no loan there is no client id either, so the client is the fallback with all three
    // values null.
    QCOMPARE(data.client, (Json{{"name", nullptr}, {"phone", nullptr}, {"document", nullptr}}));
}

void CreditContractDataTest::scheduleWithANonObjectIsDropped()
{
    ScriptedRepository repository;
    // The bare 2 spoils the whole array: keeping just its valid row would give a size of 1, not
    // the 3 rows from the installments.
    repository.answer(kView, Json{{"loan", kLoan}, {"schedule", Json::array({Json{{"number", 1}}, 2})}});
    repository.answer(kInstallments, Json::array({Json{{"number", 1}}, Json{{"number", 2}}, Json{{"number", 3}}}));
    repository.answer(kClientView, Json{{"client", Json{{"name", "Ana"}}}});
    const CreditContractData data = loadFrom(repository);
    QCOMPARE(data.loan, std::optional<Json>(kLoan));
    QCOMPARE(data.schedule.size(), std::size_t(3));
    QVERIFY(!data.loanFailure);
}

// Runs without a GUI application. The moc include has to follow because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(CreditContractDataTest)
#include "credit_contract_data_test.moc"
