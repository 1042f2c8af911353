#include "features/credit/application/credit_commands.h"
#include "support/await.h"
#include "support/scripted_repository.h"

#include <QTest>

#include <functional>

using testing_support::await;

namespace {

const QString kLoanId = QStringLiteral("6d1f0c2e-3b4a-4c5d-8e9f-0a1b2c3d4e5f");
const QString kClientId = QStringLiteral("c1a2b3c4-0000-4000-8000-000000000001");
const QString kProductId = QStringLiteral("9a8b7c6d-1111-4222-8333-444455556666");

using Operation = std::function<QCoro::Task<Json>(CreditCommands &)>;

// The body as the server receives it: key order matters.
QString dumped(const Json &body)
{
    return QString::fromStdString(body.dump());
}

QString dumped(const char *json)
{
    return dumped(Json::parse(json));
}

} // namespace

Q_DECLARE_METATYPE(Operation)

class CreditCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void writes_data();
    void writes();
    void installmentsMustBeAList();
    void loanDocumentIsABytesRead();
    void requestTermsWrapsTheObject();
    void clientRiskNeverFails_data();
    void clientRiskNeverFails();
};

void CreditCommandsTest::writes_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");

    QTest::newRow("payment adds the loan id")
        << Operation([](CreditCommands &commands) {
               return commands.registerPayment(kLoanId, Json::parse(R"({"amountCents": 250000, "channel": "mpesa"})"));
           })
        << QStringLiteral("POST") << QStringLiteral("/payments")
        << dumped((R"({"amountCents": 250000, "channel": "mpesa", "loanId": ")" + kLoanId.toStdString() + "\"}").c_str());
    QTest::newRow("request without term days: four keys")
        << Operation([](CreditCommands &commands) {
               return commands.createRequest(kClientId, kProductId, 1500000, 12, std::nullopt);
           })
        << QStringLiteral("POST") << QStringLiteral("/requests")
        << dumped(Json{{"clientId", kClientId.toStdString()}, {"productId", kProductId.toStdString()},
                       {"amountCents", 1500000}, {"months", 12}});
    QTest::newRow("request with term days last")
        << Operation([](CreditCommands &commands) {
               return commands.createRequest(kClientId, kProductId, 300000, 1, qint64(21));
           })
        << QStringLiteral("POST") << QStringLiteral("/requests")
        << dumped(Json{{"clientId", kClientId.toStdString()}, {"productId", kProductId.toStdString()},
                       {"amountCents", 300000}, {"months", 1}, {"termDays", 21}});
}

void CreditCommandsTest::writes()
{
    QFETCH(Operation, operation);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, body);
    ScriptedRepository repository;
    repository.answer(path, Json{{"id", "novo"}}, method);
    CreditCommands commands(repository);
    const auto outcome = await(operation(commands));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(*outcome.value, (Json{{"id", "novo"}}));
    QCOMPARE(repository.calls.size(), 1);
    QCOMPARE(repository.calls.first().method, method);
    QCOMPARE(repository.calls.first().path, path);
    QCOMPARE(dumped(repository.calls.first().body), body);
}

void CreditCommandsTest::installmentsMustBeAList()
{
    ScriptedRepository repository;
    const QString path = QStringLiteral("/loans/") + kLoanId + QStringLiteral("/installments");
    repository.answer(path, Json::array({Json{{"number", 1}}}));
    CreditCommands commands(repository);
    QCOMPARE(*await(commands.installments(kLoanId)).value, Json::array({Json{{"number", 1}}}));

    repository.answer(path, Json{{"number", 1}});
    QVERIFY(!await(commands.installments(kLoanId)).ok());
}

void CreditCommandsTest::loanDocumentIsABytesRead()
{
    ScriptedRepository repository;
    const QString path = QStringLiteral("/loans/") + kLoanId + QStringLiteral("/documents/credit-statement");
    repository.answerBytes(path, QByteArrayLiteral("%PDF-1.7"));
    CreditCommands commands(repository);
    QCOMPARE(*await(commands.loanDocument(kLoanId, QStringLiteral("credit-statement"))).value,
             QByteArrayLiteral("%PDF-1.7"));
    QCOMPARE(repository.calls.first().method, QStringLiteral("BYTES"));
    QCOMPARE(repository.calls.first().path, path);
}

void CreditCommandsTest::requestTermsWrapsTheObject()
{
    ScriptedRepository repository;
    const QString path = QStringLiteral("/requests/") + kLoanId + QStringLiteral("/terms");
    repository.answer(path, Json{{"clientName", "Ana Mussa"}, {"termDays", 30}});
    CreditCommands commands(repository);
    const auto terms = await(commands.requestTerms(kLoanId));
    QCOMPARE(terms.value->client(), QStringLiteral("Ana Mussa"));
    QCOMPARE(terms.value->termLabel(), QStringLiteral("30 dias"));

    repository.answer(path, Json::array());
    QVERIFY(!await(commands.requestTerms(kLoanId)).ok());
    repository.fail(path, QStringLiteral("Pedido não encontrado."), 404);
    QCOMPARE(await(commands.requestTerms(kLoanId)).apiStatus(), 404);
}

void CreditCommandsTest::clientRiskNeverFails_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("found");
    QTest::newRow("object") << false << R"({"label": "Bom", "score": 80})" << true;
    QTest::newRow("list") << false << R"([{"label": "Bom"}])" << false;
    QTest::newRow("failed read") << true << R"({})" << false;
}

void CreditCommandsTest::clientRiskNeverFails()
{
    QFETCH(bool, fails);
    QFETCH(QString, answer);
    QFETCH(bool, found);
    ScriptedRepository repository;
    const QString path = QStringLiteral("/clients/") + kClientId + QStringLiteral("/risk");
    if (fails)
        repository.fail(path, QStringLiteral("Sem ligação."), 0);
    else
        repository.answer(path, Json::parse(answer.toStdString()));
    CreditCommands commands(repository);
    const auto risk = await(commands.clientRisk(kClientId));
    QVERIFY(risk.ok());
    QCOMPARE(risk.value->has_value(), found);
    if (found)
        QCOMPARE(**risk.value, Json::parse(answer.toStdString()));
}

QTEST_GUILESS_MAIN(CreditCommandsTest)
#include "credit_commands_test.moc"
