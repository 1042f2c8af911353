/*
 * Checks what CreditCommands sends to the server, and what it refuses to send, by recording the
 * calls on a ScriptedRepository. Most tests are tables: a row holds an operation or a set of form
 * values, with the expected method, path and body or the expected message. Commands check record
 * ids and form input first, then make one write; restructuring reads the installments before it
 * writes. Bodies are compared as dumped text, so the order of keys is part of the contract. The
 * remaining tests cover plain reads and how they treat answers of the wrong shape.
 */
#include "features/credit/application/credit_commands.h"
#include "features/credit/domain/restructuring_plan.h"
#include "support/await.h"
#include "support/scripted_repository.h"

#include <QTest>

#include <functional>

using testing_support::await;

namespace {

// The ids are full UUIDs because the commands refuse other text where an id goes into a path or
// names an account.
const QString kLoanId = QStringLiteral("6d1f0c2e-3b4a-4c5d-8e9f-0a1b2c3d4e5f");
const QString kClientId = QStringLiteral("c1a2b3c4-0000-4000-8000-000000000001");
const QString kProductId = QStringLiteral("9a8b7c6d-1111-4222-8333-444455556666");

using Operation = std::function<QCoro::Task<Json>(CreditCommands &)>;
using FormValues = CreditCommands::FormValues;

const QString kAccountId = QStringLiteral("a0c1d2e3-f405-4617-8829-3a4b5c6d7e8f");
const QString kResolutionId = QStringLiteral("e7d6c5b4-a392-4817-8061-5f4e3d2c1b0a");

// Version 4 is the default, and it is the "version": 4 seen in the expected stage bodies. Rows
// that must prove the version comes from the case pass another number.
CreditCase caseWith(const QString &id, qint64 version = 4)
{
    CreditCase creditCase;
    creditCase.id = id;
    creditCase.version = version;
    creditCase.status = QStringLiteral("active");
    creditCase.code = QStringLiteral("CRE-0042");
    return creditCase;
}

// The body as the server receives it: key order matters.
QString dumped(const Json &body)
{
    return QString::fromStdString(body.dump());
}

// Parsing and dumping again removes the spaces and line breaks, so expected bodies can be laid out
// for reading and still match exactly.
QString dumped(const char *json)
{
    return dumped(Json::parse(json));
}

} // namespace

// Qt Test keeps column values by meta-type, so both types must be declared before addColumn or
// QFETCH uses them. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(FormValues)

class CreditCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the table of a test by its name plus "_data" and runs the test once per row,
    // so the two names must change together.
    void writes_data();
    void writes();
    void writePathsNeedRecordIds_data();
    void writePathsNeedRecordIds();
    void resolutionsMustBeAList();
    void submitStage_data();
    void submitStage();
    void submitStageRefusesBeforeSending_data();
    void submitStageRefusesBeforeSending();
    void submitStagePassesTheWriteFailureOn();
    void restructuringReadsThenSendsThePlan();
    void restructuringRefusals_data();
    void restructuringRefusals();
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

    // The loan id is appended after the caller's own keys, which keep their order.
    QTest::newRow("payment adds the loan id")
        << Operation([](CreditCommands &commands) {
               return commands.registerPayment(kLoanId, Json::parse(R"({"amountCents": 250000, "channel": "mpesa"})"));
           })
        << QStringLiteral("POST") << QStringLiteral("/payments")
        << dumped((R"({"amountCents": 250000, "channel": "mpesa", "loanId": ")" + kLoanId.toStdString() + "\"}").c_str());
    // An absent term is left out of the body, not sent as null. The same goes for the reason,
    // which this call does not pass.
    QTest::newRow("request without term days: four keys")
        << Operation([](CreditCommands &commands) {
               return commands.createRequest(kClientId, kProductId, 1500000, 12, std::nullopt);
           })
        << QStringLiteral("POST") << QStringLiteral("/requests")
        << dumped(Json{{"clientId", kClientId.toStdString()}, {"productId", kProductId.toStdString()},
                       {"amountCents", 1500000}, {"months", 12}});
    // The term in days goes along with the number of months and does not replace it.
    QTest::newRow("request with term days last")
        << Operation([](CreditCommands &commands) {
               return commands.createRequest(kClientId, kProductId, 300000, 1, qint64(21));
           })
        << QStringLiteral("POST") << QStringLiteral("/requests")
        << dumped(Json{{"clientId", kClientId.toStdString()}, {"productId", kProductId.toStdString()},
                       {"amountCents", 300000}, {"months", 1}, {"termDays", 21}});
    // The notes are sent under the key "reason". With no term days given, that key directly
    // follows "months".
    QTest::newRow("request notes go last as the reason")
        << Operation([](CreditCommands &commands) {
               return commands.createRequest(kClientId, kProductId, 300000, 6, std::nullopt,
                                             QStringLiteral("Stock para a época festiva"));
           })
        << QStringLiteral("POST") << QStringLiteral("/requests")
        << dumped(Json{{"clientId", kClientId.toStdString()}, {"productId", kProductId.toStdString()},
                       {"amountCents", 300000}, {"months", 6}, {"reason", "Stock para a época festiva"}});
    // Uses the same endpoint as registerPayment; the loan id is taken from the case, so the caller
    // passes only the amount.
    QTest::newRow("repayment is a payment of the case's loan")
        << Operation([](CreditCommands &commands) {
               return commands.registerRepayment(caseWith(kLoanId), Json{{"amountCents", 100}});
           })
        << QStringLiteral("POST") << QStringLiteral("/payments")
        << dumped(Json{{"amountCents", 100}, {"loanId", kLoanId.toStdString()}});
    // Version 7 differs from the default of caseWith, which shows that the number sent is the
    // case's own. It goes last, after the reason.
    QTest::newRow("stage change carries the version")
        << Operation([](CreditCommands &commands) {
               return commands.changeStage(caseWith(kLoanId, 7), QStringLiteral("analysis"),
                                           QStringLiteral("Processo avançado"));
           })
        << QStringLiteral("PATCH") << QStringLiteral("/requests/") + kLoanId + QStringLiteral("/stage")
        << dumped(R"({"stage": "analysis", "reason": "Processo avançado", "version": 7})");
    QTest::newRow("archive carries the version")
        << Operation([](CreditCommands &commands) {
               return commands.archive(caseWith(kLoanId, 2), QStringLiteral("Cliente desistiu"));
           })
        << QStringLiteral("POST") << QStringLiteral("/requests/") + kLoanId + QStringLiteral("/archive")
        << dumped(R"({"reason": "Cliente desistiu", "version": 2})");
    // Unlike a stage change or an archive, this body gets no version added, although the case has
    // one.
    QTest::newRow("resolve sends the caller's body")
        << Operation([](CreditCommands &commands) {
               return commands.resolve(caseWith(kLoanId),
                                       Json{{"resolutionType", "write_off"}, {"reason", "Incobrável"}});
           })
        << QStringLiteral("POST") << QStringLiteral("/loans/") + kLoanId + QStringLiteral("/resolve")
        << dumped(R"({"resolutionType": "write_off", "reason": "Incobrável"})");
    // Two ids end up in this path, the loan's from the case and the resolution's from the
    // argument. The body is passed on as given.
    QTest::newRow("reversal of a resolution")
        << Operation([](CreditCommands &commands) {
               return commands.reverseResolution(caseWith(kLoanId), kResolutionId, Json{{"reason", "Erro"}});
           })
        << QStringLiteral("POST")
        << QStringLiteral("/loans/") + kLoanId + QStringLiteral("/resolutions/") + kResolutionId
               + QStringLiteral("/reverse")
        << dumped(R"({"reason": "Erro"})");
}

void CreditCommandsTest::writes()
{
    // QFETCH looks a column up by the variable's name and type, so these must match the addColumn
    // calls exactly.
    QFETCH(Operation, operation);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, body);
    ScriptedRepository repository;
    // The answer is tied to this method and path. Getting the same object back shows that the
    // command returns the server's answer unchanged.
    repository.answerWrite(method, path, Json{{"id", "novo"}});
    CreditCommands commands(repository);
    const auto outcome = await(operation(commands));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(*outcome.value, (Json{{"id", "novo"}}));
    // These commands work from the case they are given and must not fetch it again before writing.
    QVERIFY(repository.reads().isEmpty());
    QCOMPARE(repository.writes().size(), 1);
    QCOMPARE(repository.writes().first().method, method);
    QCOMPARE(repository.writes().first().path, path);
    QCOMPARE(dumped(repository.writes().first().body), body);
}

// Each id here would become part of a URL path. An empty one, one with slashes, one with a
// trailing blank and a short number must all be refused, and the id is not trimmed or repaired
// first.
void CreditCommandsTest::writePathsNeedRecordIds_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("message");
    const QString invalidCase = QStringLiteral(
        "O processo seleccionado não possui um identificador válido. Actualize a lista e seleccione-o novamente.");
    QTest::newRow("stage change without id")
        << Operation([](CreditCommands &commands) {
               return commands.changeStage(caseWith(QString()), QStringLiteral("analysis"), QString());
           })
        << invalidCase;
    QTest::newRow("archive with a path in the id")
        << Operation([](CreditCommands &commands) {
               return commands.archive(caseWith(QStringLiteral("../organization/reset")), QStringLiteral("x"));
           })
        << invalidCase;
    QTest::newRow("resolve with a blank around the id")
        << Operation([](CreditCommands &commands) {
               return commands.resolve(caseWith(kLoanId + u' '), Json::object());
           })
        << invalidCase;
    // The case id is valid here, so the refusal is about the resolution id, and the message has to
    // say so.
    QTest::newRow("reversal of a resolution without id")
        << Operation([](CreditCommands &commands) {
               return commands.reverseResolution(caseWith(kLoanId), QStringLiteral("12"), Json::object());
           })
        << QStringLiteral("A resolução seleccionada não possui um identificador válido. Actualize a lista e tente "
                          "novamente.");
}

void CreditCommandsTest::writePathsNeedRecordIds()
{
    QFETCH(Operation, operation);
    QFETCH(QString, message);
    ScriptedRepository repository;
    CreditCommands commands(repository);
    const auto outcome = await(operation(commands));
    QCOMPARE(outcome.errorText(), message);
    // Status 0 means that no HTTP status came with the error. Together with the empty read and
    // write lists it shows that the command stopped before contacting the server.
    QCOMPARE(outcome.apiStatus(), 0);
    QVERIFY(repository.reads().isEmpty());
    QVERIFY(repository.writes().isEmpty());
}

void CreditCommandsTest::resolutionsMustBeAList()
{
    ScriptedRepository repository;
    const QString path = QStringLiteral("/loans/") + kLoanId + QStringLiteral("/resolutions");
    repository.answer(path, Json::array({Json{{"id", kResolutionId.toStdString()}}}));
    CreditCommands commands(repository);
    QCOMPARE(await(commands.resolutions(caseWith(kLoanId))).value->size(), std::size_t(1));
    // An object in place of the list must fail the task; an empty list would wrongly tell the user
    // that there are no resolutions.
    repository.answer(path, Json::object());
    QVERIFY(!await(commands.resolutions(caseWith(kLoanId))).ok());
}

void CreditCommandsTest::submitStage_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<FormValues>("choices");
    QTest::addColumn<FormValues>("texts");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    const QString requests = QStringLiteral("/requests/") + kLoanId;

    // Amounts are typed the local way: "45.000,50" becomes 4500050 cents and "12.000" is twelve
    // thousand, so 1200000. In "1500.255" the point is read as a decimal one, and 150025.5 cents
    // round up to 150026. The fields "debt" and "history" are sent as obligationsCents and
    // creditHistory.
    QTest::newRow("analysis, everything typed")
        << QStringLiteral("financial-analysis") << FormValues{{QStringLiteral("opinion"), QStringLiteral("favourable")}}
        << FormValues{{QStringLiteral("income"), QStringLiteral("45.000,50")},
                      {QStringLiteral("expenses"), QStringLiteral("12.000")},
                      {QStringLiteral("debt"), QStringLiteral("1500.255")},
                      {QStringLiteral("history"), QStringLiteral("2 créditos na instituição")},
                      {QStringLiteral("guarantees"), QStringLiteral("Viatura")},
                      {QStringLiteral("guaranteeItems"),
                       QStringLiteral(R"([{"type": "vehicle", "description": "Toyota", "valueCents": 50000000}])")},
                      {QStringLiteral("notes"), QStringLiteral("Visita feita")}}
        << QStringLiteral("POST") << requests + QStringLiteral("/financial-analysis")
        << dumped(R"({"incomeCents": 4500050, "expensesCents": 1200000, "obligationsCents": 150026,
                      "opinion": "favourable", "creditHistory": "2 créditos na instituição", "guarantees": "Viatura",
                      "guaranteeItems": [{"type": "vehicle", "description": "Toyota", "valueCents": 50000000}],
                      "notes": "Visita feita", "version": 4})");
    // Unreadable and missing amounts both become 0, and a missing opinion becomes "conditional".
    // Empty history and guarantees are still sent as empty strings, while empty guarantee items
    // and notes are left out.
    QTest::newRow("analysis, nothing typed")
        << QStringLiteral("financial-analysis") << FormValues{}
        << FormValues{{QStringLiteral("income"), QStringLiteral("abc")}, {QStringLiteral("guaranteeItems"), QString()},
                      {QStringLiteral("notes"), QString()}}
        << QStringLiteral("POST") << requests + QStringLiteral("/financial-analysis")
        << dumped(R"({"incomeCents": 0, "expensesCents": 0, "obligationsCents": 0, "opinion": "conditional",
                      "creditHistory": "", "guarantees": "", "version": 4})");
    // Empty conditions leave the reason out altogether. There is no endpoint of its own for
    // approval: it is a stage change with PATCH.
    QTest::newRow("approval without conditions")
        << QStringLiteral("credit-approval") << FormValues{{QStringLiteral("decision"), QStringLiteral("approved")}}
        << FormValues{{QStringLiteral("conditions"), QString()}} << QStringLiteral("PATCH")
        << requests + QStringLiteral("/stage") << dumped(R"({"stage": "approved", "version": 4})");
    // The value "x" is not a known decision and ends up as "approved"; only the conditions text is
    // carried over as the reason.
    QTest::newRow("approval, unknown decision approves")
        << QStringLiteral("credit-approval") << FormValues{{QStringLiteral("decision"), QStringLiteral("x")}}
        << FormValues{{QStringLiteral("conditions"), QStringLiteral("Aval do cônjuge")}} << QStringLiteral("PATCH")
        << requests + QStringLiteral("/stage")
        << dumped(R"({"stage": "approved", "reason": "Aval do cônjuge", "version": 4})");
    // The conditions field serves both outcomes, so for a rejection it holds the reason for
    // refusing.
    QTest::newRow("rejection with its reason")
        << QStringLiteral("credit-approval") << FormValues{{QStringLiteral("decision"), QStringLiteral("rejected")}}
        << FormValues{{QStringLiteral("conditions"), QStringLiteral("Capacidade insuficiente")}}
        << QStringLiteral("PATCH") << requests + QStringLiteral("/stage")
        << dumped(R"({"stage": "rejected", "reason": "Capacidade insuficiente", "version": 4})");
    // The form's choice is called "approval" but is sent as "decision", and with no choice made it
    // defaults to "authorized".
    QTest::newRow("authorisation without a choice authorises")
        << QStringLiteral("credit-authorization") << FormValues{} << FormValues{} << QStringLiteral("POST")
        << requests + QStringLiteral("/authorization") << dumped(R"({"decision": "authorized", "version": 4})");
    QTest::newRow("authorisation returned with notes")
        << QStringLiteral("credit-authorization") << FormValues{{QStringLiteral("approval"), QStringLiteral("returned")}}
        << FormValues{{QStringLiteral("notes"), QStringLiteral("Falta o aval")}} << QStringLiteral("POST")
        << requests + QStringLiteral("/authorization")
        << dumped(R"({"decision": "returned", "notes": "Falta o aval", "version": 4})");
    // The account is the whole body. The case still has version 4, so a version added here by
    // mistake would show up.
    QTest::newRow("disbursement sends the account and no version")
        << QStringLiteral("credit-disbursement") << FormValues{{QStringLiteral("account"), kAccountId}} << FormValues{}
        << QStringLiteral("POST") << requests + QStringLiteral("/disburse")
        << dumped(Json{{"accountId", kAccountId.toStdString()}});
    // The term option is split at its colons: the first part gives termDays, 84, and the last
    // gives term, 12. The two in the middle are not sent. The capital "5.000,00" becomes 500000
    // cents, the 400 grace days are sent without a cap, and the blanks around the justification
    // are trimmed.
    QTest::newRow("top-up")
        << QStringLiteral("credit-restructuring")
        << FormValues{{QStringLiteral("reason"), QStringLiteral("topup")},
                      {QStringLiteral("term"), QStringLiteral("84:3.00:weeks:12")},
                      {QStringLiteral("account"), kAccountId}}
        << FormValues{{QStringLiteral("extraCapital"), QStringLiteral("5.000,00")},
                      {QStringLiteral("graceDays"), QStringLiteral("400")},
                      {QStringLiteral("justification"), QStringLiteral("  Ampliação da banca  ")}}
        << QStringLiteral("POST") << QStringLiteral("/loans/") + kLoanId + QStringLiteral("/topup")
        << dumped((R"({"extraCapitalCents": 500000, "term": 12, "termDays": 84, "accountId": ")"
                   + kAccountId.toStdString() + R"(", "graceDays": 400, "reason": "Ampliação da banca"})").c_str());
    // One cent is the smallest amount that can be typed and is accepted. The word "dez" is no
    // number, so the grace is 0, and a missing justification is replaced by a standard reason
    // because the body carries one either way.
    QTest::newRow("top-up without justification or grace")
        << QStringLiteral("credit-restructuring")
        << FormValues{{QStringLiteral("reason"), QStringLiteral("topup")},
                      {QStringLiteral("term"), QStringLiteral("90:5.00:months:3")},
                      {QStringLiteral("account"), kAccountId}}
        << FormValues{{QStringLiteral("extraCapital"), QStringLiteral("0,01")},
                      {QStringLiteral("graceDays"), QStringLiteral("dez")}}
        << QStringLiteral("POST") << QStringLiteral("/loans/") + kLoanId + QStringLiteral("/topup")
        << dumped((R"({"extraCapitalCents": 1, "term": 3, "termDays": 90, "accountId": ")"
                   + kAccountId.toStdString() + R"(", "graceDays": 0, "reason": "Reforço de capital"})").c_str());
}

void CreditCommandsTest::submitStage()
{
    QFETCH(QString, stage);
    QFETCH(FormValues, choices);
    QFETCH(FormValues, texts);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, body);
    ScriptedRepository repository;
    CreditCommands commands(repository);
    // No answer is scripted for the write, so this relies on the repository accepting it; what
    // counts here is the request, not the reply.
    const auto outcome = await(commands.submitStage(stage, caseWith(kLoanId), choices, texts));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QVERIFY(repository.reads().isEmpty());
    QCOMPARE(repository.writes().size(), 1);
    QCOMPARE(repository.writes().first().method, method);
    QCOMPARE(repository.writes().first().path, path);
    QCOMPARE(dumped(repository.writes().first().body), body);
}

// Each row breaks one rule, or shows which of several broken rules is reported first. The messages
// are shown to the user, so they are compared in full.
void CreditCommandsTest::submitStageRefusesBeforeSending_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("caseId");
    QTest::addColumn<FormValues>("choices");
    QTest::addColumn<FormValues>("texts");
    QTest::addColumn<QString>("message");
    // Read as one thousand, in the same way as "12.000" above, so the top-up rows using it get
    // past the capital check and fail on the term or account.
    const FormValues extra{{QStringLiteral("extraCapital"), QStringLiteral("1.000")}};

    // The account is valid, so the missing case id alone causes the refusal.
    QTest::newRow("case without id")
        << QStringLiteral("credit-disbursement") << QString() << FormValues{{QStringLiteral("account"), kAccountId}}
        << FormValues{}
        << QStringLiteral("O processo seleccionado não possui um identificador válido. Actualize a lista e "
                          "seleccione-o novamente.");
    // An account name is not accepted in place of its id. The next row shows that choosing none at
    // all gives the same message.
    QTest::newRow("account not a uuid")
        << QStringLiteral("credit-disbursement") << kLoanId
        << FormValues{{QStringLiteral("account"), QStringLiteral("Caixa")}} << FormValues{}
        << QStringLiteral("A conta de origem seleccionada é inválida. Seleccione-a novamente.");
    QTest::newRow("no account chosen")
        << QStringLiteral("credit-disbursement") << kLoanId << FormValues{} << FormValues{}
        << QStringLiteral("A conta de origem seleccionada é inválida. Seleccione-a novamente.");
    QTest::newRow("stage without a write")
        << QStringLiteral("financing") << kLoanId << FormValues{} << FormValues{}
        << QStringLiteral("Esta etapa ainda não possui persistência remota disponível.");
    // Term and account are missing as well, yet the message is about the capital, which is checked
    // first.
    QTest::newRow("top-up with blank extra capital, whatever else")
        << QStringLiteral("credit-restructuring") << kLoanId
        << FormValues{{QStringLiteral("reason"), QStringLiteral("topup")}} << FormValues{}
        << QStringLiteral("Indique o capital adicional a conceder.");
    // A term option needs four parts; with three there is no count to send as the term.
    QTest::newRow("top-up term option of three parts")
        << QStringLiteral("credit-restructuring") << kLoanId
        << FormValues{{QStringLiteral("reason"), QStringLiteral("topup")},
                      {QStringLiteral("term"), QStringLiteral("90:5.00:months")},
                      {QStringLiteral("account"), kAccountId}}
        << extra << QStringLiteral("Escolha o novo prazo do reforço.");
    // This option has all four parts, but a count of zero would mean a loan without installments,
    // so it is refused like a malformed one.
    QTest::newRow("top-up count of zero")
        << QStringLiteral("credit-restructuring") << kLoanId
        << FormValues{{QStringLiteral("reason"), QStringLiteral("topup")},
                      {QStringLiteral("term"), QStringLiteral("0:5.00:months:0")},
                      {QStringLiteral("account"), kAccountId}}
        << extra << QStringLiteral("Escolha o novo prazo do reforço.");
    // Capital and term are both valid here, so the check reaches the account. A top-up has its own
    // message for this, different from the one for a disbursement.
    QTest::newRow("top-up without account")
        << QStringLiteral("credit-restructuring") << kLoanId
        << FormValues{{QStringLiteral("reason"), QStringLiteral("topup")},
                      {QStringLiteral("term"), QStringLiteral("90:5.00:months:3")}}
        << extra << QStringLiteral("Seleccione a conta de origem do capital adicional.");
}

void CreditCommandsTest::submitStageRefusesBeforeSending()
{
    QFETCH(QString, stage);
    QFETCH(QString, caseId);
    QFETCH(FormValues, choices);
    QFETCH(FormValues, texts);
    QFETCH(QString, message);
    ScriptedRepository repository;
    CreditCommands commands(repository);
    const auto outcome = await(commands.submitStage(stage, caseWith(caseId), choices, texts));
    QCOMPARE(outcome.errorText(), message);
    QCOMPARE(outcome.apiStatus(), 0);
    QVERIFY(repository.reads().isEmpty());
    QVERIFY(repository.writes().isEmpty());
}

void CreditCommandsTest::submitStagePassesTheWriteFailureOn()
{
    ScriptedRepository repository;
    // The 409 stands for a case that was changed elsewhere since it was loaded. Callers need both
    // the status and the text, so neither may be replaced on the way.
    repository.failWrite(QStringLiteral("POST"), QStringLiteral("/requests/") + kLoanId + QStringLiteral("/financial-analysis"),
                         QStringLiteral("conflict: version"), 409);
    CreditCommands commands(repository);
    const auto conflict = await(commands.submitStage(QStringLiteral("financial-analysis"), caseWith(kLoanId), {}, {}));
    QCOMPARE(conflict.apiStatus(), 409);
    QCOMPARE(conflict.errorText(), QStringLiteral("conflict: version"));

    // Guarantee items that are no JSON fail before the write.
    const auto unreadable = await(commands.submitStage(QStringLiteral("financial-analysis"), caseWith(kLoanId), {},
                                                       {{QStringLiteral("guaranteeItems"), QStringLiteral("[{")}}));
    QVERIFY(unreadable.errorText().startsWith(QStringLiteral("FormatException: ")));
    // The one write counted is the rejected write from the first call, as the repository records
    // failed writes too. The second call stopped while parsing the items and added none.
    QCOMPARE(repository.writes().size(), 1);
}

void CreditCommandsTest::restructuringReadsThenSendsThePlan()
{
    ScriptedRepository repository;
    const QString installmentsPath = QStringLiteral("/loans/") + kLoanId + QStringLiteral("/installments");
    // A payment covers principal before interest. The 1050 paid on number 1 settles its 1000 of
    // principal and 50 of its interest, leaving 50. Number 2 is untouched, so the new capital is 0
    // + 1000 = 1000 and the carried interest is 50 + 100 = 150.
    const Json installments = Json::parse(R"([
        {"number": 1, "principal_cents": 1000, "interest_cents": 100, "paid_cents": 1050},
        {"number": 2, "principal_cents": 1000, "interest_cents": 100, "paid_cents": 0}])");
    repository.answer(installmentsPath, installments);
    const FormValues choices{{QStringLiteral("reason"), QStringLiteral("hardship")},
                             {QStringLiteral("term"), QStringLiteral("90:2.00:months:3")},
                             {QStringLiteral("frequency"), QStringLiteral("monthly")}};
    const FormValues texts{{QStringLiteral("graceDays"), QStringLiteral("10")},
                           {QStringLiteral("justification"), QStringLiteral("Doença na família")}};
    CreditCommands commands(repository);
    const auto outcome =
        await(commands.submitStage(QStringLiteral("credit-restructuring"), caseWith(kLoanId), choices, texts));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));

    // The form holds no balances, so the installments are read first and the plan is worked out
    // from that answer.
    QCOMPARE(repository.reads(), QStringList{installmentsPath});
    QCOMPARE(repository.writes().size(), 1);
    QCOMPARE(repository.writes().first().method, QStringLiteral("POST"));
    QCOMPARE(repository.writes().first().path, QStringLiteral("/loan-adjustments"));
    const Json body = repository.writes().first().body;
    // These figures are written out by hand because the comparison at the end uses
    // RestructuringPlan itself and could not notice a mistake in its arithmetic.
    QCOMPARE(body.at("loanId"), Json(kLoanId.toStdString()));
    QCOMPARE(body.at("newSnapshot").at("adjustmentType"), Json("hardship"));
    QCOMPARE(body.at("newSnapshot").at("newCapitalCents"), Json(1000));
    QCOMPARE(body.at("newSnapshot").at("carriedInterestCents"), Json(150));
    QCOMPARE(body.at("newSnapshot").at("graceDays"), Json(10));
    QCOMPARE(body.at("previousSnapshot").at("status"), Json("active"));
    // Building the plan from the same inputs covers the rest of the payload, including the order
    // of its keys, and shows that the command sends it unaltered.
    const RestructuringPlan plan =
        RestructuringPlan::fromForm(caseWith(kLoanId), {installments.at(0), installments.at(1)}, choices, texts);
    QCOMPARE(dumped(body), dumped(plan.toPayload()));
}

void CreditCommandsTest::restructuringRefusals_data()
{
    QTest::addColumn<QString>("installments");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("message");
    // An answer of the wrong shape counts as no installments here, which leaves no capital to
    // restructure. The term is valid, so it cannot be the cause.
    QTest::newRow("installments answer that is no list")
        << R"({"data": "x"})" << QStringLiteral("90:2.00:months:3")
        << QStringLiteral("O crédito seleccionado não tem capital em dívida para reestruturar.");
    // Interest and paid amounts are missing and count as nothing, so 1000 of capital is owed. That
    // gets past the first check and leaves the empty term as the reason.
    QTest::newRow("no term chosen") << R"([{"principal_cents": 1000}])" << QString()
                                    << QStringLiteral("Escolha o prazo do tipo de crédito para a reestruturação.");
}

void CreditCommandsTest::restructuringRefusals()
{
    QFETCH(QString, installments);
    QFETCH(QString, term);
    QFETCH(QString, message);
    ScriptedRepository repository;
    repository.answer(QStringLiteral("/loans/") + kLoanId + QStringLiteral("/installments"),
                      Json::parse(installments.toStdString()));
    CreditCommands commands(repository);
    // The choices have no "reason", so this takes the restructuring path and not the top-up one.
    // The refusal comes from the plan, once the installments are known, and must still prevent the
    // write.
    const auto outcome = await(commands.submitStage(QStringLiteral("credit-restructuring"), caseWith(kLoanId),
                                                    {{QStringLiteral("term"), term}}, {}));
    QCOMPARE(outcome.errorText(), message);
    QCOMPARE(outcome.apiStatus(), 0);
    QVERIFY(repository.writes().isEmpty());
}

void CreditCommandsTest::installmentsMustBeAList()
{
    ScriptedRepository repository;
    const QString path = QStringLiteral("/loans/") + kLoanId + QStringLiteral("/installments");
    repository.answer(path, Json::array({Json{{"number", 1}}}));
    CreditCommands commands(repository);
    QCOMPARE(*await(commands.installments(kLoanId)).value, Json::array({Json{{"number", 1}}}));

    // Read directly, a single object is an error, unlike in the restructuring stage, where it is
    // treated as an empty list.
    repository.answer(path, Json{{"number", 1}});
    QVERIFY(!await(commands.installments(kLoanId)).ok());
}

void CreditCommandsTest::loanDocumentIsABytesRead()
{
    ScriptedRepository repository;
    const QString path = QStringLiteral("/loans/") + kLoanId + QStringLiteral("/documents/credit-statement");
    // Documents are binary, so they are fetched through the repository's byte read and not parsed
    // as JSON. The two kinds of read are recorded separately, which is why reads() must stay empty
    // below.
    repository.answerBytes(path, QByteArrayLiteral("%PDF-1.7"));
    CreditCommands commands(repository);
    QCOMPARE(*await(commands.loanDocument(kLoanId, QStringLiteral("credit-statement"))).value,
             QByteArrayLiteral("%PDF-1.7"));
    QCOMPARE(repository.byteReads(), QStringList{path});
    QVERIFY(repository.reads().isEmpty());
}

void CreditCommandsTest::requestTermsWrapsTheObject()
{
    ScriptedRepository repository;
    const QString path = QStringLiteral("/requests/") + kLoanId + QStringLiteral("/terms");
    repository.answer(path, Json{{"clientName", "Ana Mussa"}, {"termDays", 30}});
    CreditCommands commands(repository);
    const auto terms = await(commands.requestTerms(kLoanId));
    QCOMPARE(terms.value->client(), QStringLiteral("Ana Mussa"));
    // The label is derived from termDays: 30 gives "30 dias".
    QCOMPARE(terms.value->termLabel(), QStringLiteral("30 dias"));

    // Terms are wrapped around an object, so even an empty list must fail here and not produce
    // terms with blank fields.
    repository.answer(path, Json::array());
    QVERIFY(!await(commands.requestTerms(kLoanId)).ok());
    repository.fail(path, QStringLiteral("Pedido não encontrado."), 404);
    QCOMPARE(await(commands.requestTerms(kLoanId)).apiStatus(), 404);
}

// The risk is optional information, so the task succeeds in every row and "found" tells whether an
// object came back. A list gives no risk even when its first entry has a label.
void CreditCommandsTest::clientRiskNeverFails_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("found");
    QTest::newRow("object") << false << R"({"label": "Bom", "score": 80})" << true;
    QTest::newRow("list") << false << R"([{"label": "Bom"}])" << false;
    // The answer column is not used in this row, because the test scripts a failure in its place.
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
    // Success says nothing about whether a risk exists; that is in the optional inside the value.
    // This is why the last comparison dereferences twice, first the outcome's value and then the
    // optional.
    QVERIFY(risk.ok());
    QCOMPARE(risk.value->has_value(), found);
    if (found)
        QCOMPARE(**risk.value, Json::parse(answer.toStdString()));
}

// Starts a QCoreApplication without any GUI, which gives the awaited tasks an event loop and lets
// the tests run without a display.
QTEST_GUILESS_MAIN(CreditCommandsTest)
#include "credit_commands_test.moc"
