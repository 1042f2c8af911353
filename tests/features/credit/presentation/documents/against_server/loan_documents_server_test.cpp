/*
 * Drives the saving of loan PDFs from a client stack against a running server, then judges the
 * outcome by the suggested file names, the result dialogs and the text of the files written. On
 * first use of a backend, world() signs in three members and takes two loans through the server's
 * routes; the tests share those loans, so they must leave them unchanged. Each test builds its own
 * OperatorDesk, which scripts the save and result dialogs, looks a loan up and saves into a
 * temporary folder. Dialog answers have to be queued before a save is started.
 */
#include "features/credit/presentation/documents/loan_documents.h"

#include "core/domain/json_reading.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/stage_parts/guarantee_list_editor.h"
#include "features/settings/domain/default_settings.h"

#include "support/await.h"
#include "support/member_stack.h"
#include "support/scripted_dialog_service.h"
#include "support/scripted_file_service.h"
#include "support/server_pool.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <map>
#include <memory>

using namespace testing_support;

namespace {

// The ã here and the ç in the other name fall outside a-z, so both turn into separators in the
// suggested file names: ribeir_o and esperan_a.
const QString kClientName = QStringLiteral("Pastelaria Ribeirão Lda");
const QString kPlainClientName = QStringLiteral("Mercearia Boa Esperança");
const QString kLegalName = QStringLiteral("Caixa Comunitária de Inhambane, Lda.");

QString textAt(const Json &object, const char *key)
{
    return readText(object, key);
}

// One write through the routes, failing the test when refused.
Json apiWrite(ServerHarness &server, const QByteArray &method, const QString &path, const QString &token,
              const Json &body)
{
    // Each call carries a fresh uuid, so two writes with the same body do not share one. A status
    // outside 200 to 299 is logged and the body is handed back all the same, so a refusal surfaces
    // in later checks, such as the one for a non-empty loan id.
    const JsonReply reply = server.api(method, path, token, body, ServerHarness::newUuid());
    if (reply.status < 200 || reply.status > 299)
        qWarning("%s %s refused: %d %s", method.constData(), qPrintable(path), reply.status, reply.raw.constData());
    return reply.body;
}

// The guarantees as the analyst types them into the editor.
Json typedGuarantees(QString *summaries)
{
    // A single addDraft is followed by edits at positions 1 and 2, so this relies on a new editor
    // already holding one entry. Fields are found by object name plus position, as in
    // guaranteeValue2, so renaming them in the editor has to be matched here.
    GuaranteeListEditor editor;
    editor.addDraft();
    const auto type = [&editor](const char *name, int position, const QString &text) {
        auto *edit = editor.findChild<QLineEdit *>(QString::fromLatin1(name) + QString::number(position));
        // With everything selected, insert replaces the old content and runs the field's
        // validator, so the text has to be acceptable as typed input.
        edit->selectAll();
        edit->insert(text);
    };
    type("guaranteeDescription", 1, QStringLiteral("Toyota Hilux 2018"));
    type("guaranteeValue", 1, QStringLiteral("850000"));
    type("guaranteeRegistration", 1, QStringLiteral("MMA-123-MP"));
    type("guaranteeOwner", 1, QStringLiteral("Transportes Lda"));
    // The second guarantee leaves registration and owner blank, so validate() also has to accept
    // an entry with description and value alone.
    type("guaranteeDescription", 2, QStringLiteral("Armazém na Maxixe"));
    type("guaranteeValue", 2, QStringLiteral("1200000"));
    if (!editor.validate())
        qWarning("the typed guarantees do not pass their checks");
    *summaries = editor.guaranteesText();
    return Json::parse(editor.guaranteeItemsText().toStdString());
}

// A loan of 1.234,56 MT over three months: created by the operator,
// analysed and approved by the analyst, disbursed by the manager, the four
// steps through the server's own routes.
struct Road
{
    // Both are read from the reply to the disbursement: the id drives later requests, the code is
    // what the PDFs are searched for.
    QString loanId;
    QString loanCode;
};

// The steps feed each other: the client's id goes into the request, the request's id into each
// stage path, and the loan's id and code come from the reply to the disbursement. With `analysed`
// false the same stages are passed without a financial analysis, so no guarantee is sent.
Road disbursedLoan(ServerHarness &server, const SignedInMember &manager, const SignedInMember &analyst, const SignedInMember &operatorMember,
                   const QString &clientName, bool analysed, const QString &productId, const QString &accountId)
{
    Json client = Json::object();
    client["clientType"] = "individual";
    client["name"] = clientName.toStdString();
    client["phone"] = "84 123 4567";
    // Four fixed digits, eight random hex digits and a B make 13 characters, such as
    // 11019F3C21ABB. The random part keeps the two clients, and those of earlier runs, from
    // sharing a number.
    client["document"] = (QStringLiteral("1101") + QUuid::createUuid().toString(QUuid::Id128).left(8) + u'B')
                             .toUpper().toStdString();
    client["documentIssuedAt"] = "2020-05-04";
    client["documentIssuedPlace"] = "Inhambane";
    client["activity"] = "Comércio";
    client["location"] = "Bairro Central";
    client["birthDate"] = "1985-11-30";
    client["maritalStatus"] = "Casado";
    client["gender"] = "female";
    client["address"] = "Av. da Independência, 12";
    client["dependents"] = 2;
    const QString clientId = textAt(apiWrite(server, "POST", QStringLiteral("/clients"), manager.token, client), "id");

    Json request = Json::object();
    request["clientId"] = clientId.toStdString();
    request["productId"] = productId.toStdString();
    // In cents: 123456 is the 1.234,56 MT searched for in the contract. It lies within the
    // product's limits of 100000 and 100000000 cents, as 3 months lies within its 1 to 12.
    request["amountCents"] = 123456;
    request["months"] = 3;
    Json current = apiWrite(server, "POST", QStringLiteral("/requests"), operatorMember.token, request);
    const QString requestId = textAt(current, "id");
    // Each stage change sends the version from the last reply and then replaces `current` with the
    // new reply. Without that assignment the next step would send an outdated version.
    const auto move = [&](const char *stage) {
        Json body = Json::object();
        body["stage"] = stage;
        body["reason"] = "Processo completo";
        body["version"] = current["version"];
        current = apiWrite(server, "PATCH", QStringLiteral("/requests/") + requestId + QStringLiteral("/stage"),
                        analyst.token, body);
    };
    move("analysis");
    if (analysed) {
        QString summaries;
        Json analysis = Json::object();
        analysis["incomeCents"] = 4500000;
        analysis["expensesCents"] = 1500000;
        analysis["obligationsCents"] = 0;
        analysis["opinion"] = "favourable";
        analysis["creditHistory"] = "Sem histórico";
        // typedGuarantees fills `summaries` while it produces the items, so this line has to stay
        // ahead of the one that reads the text.
        analysis["guaranteeItems"] = typedGuarantees(&summaries);
        analysis["guarantees"] = summaries.toStdString();
        // The analysis sits between two stage changes and its reply becomes `current` too, so the
        // move to committee sends the version the analysis left behind.
        analysis["version"] = current["version"];
        const QString path = QStringLiteral("/requests/") + requestId + QStringLiteral("/financial-analysis");
        current = apiWrite(server, "POST", path, analyst.token, analysis);
    }
    move("committee");
    move("approved");
    Json disbursement = Json::object();
    disbursement["accountId"] = accountId.toStdString();
    const Json loan = apiWrite(server, "POST", QStringLiteral("/requests/") + requestId + QStringLiteral("/disburse"),
                            manager.token, disbursement);
    return {textAt(loan, "id"), textAt(loan, "code")};
}

// The saved settings the composed documents are framed with.
Json savedSettings()
{
    // Starts from the defaults and overrides what the tests need to know in advance; the signer
    // list is emptied, and the legal name is the one searched for in the contract and the debt
    // confession.
    Json settings = defaultSettings();
    settings["legalName"] = kLegalName.toStdString();
    settings["tradeName"] = "Caixa Inhambane";
    settings["nuit"] = "400555111";
    settings["signers"] = Json::array();
    return settings;
}

QString pdfText(const QString &path)
{
    QProcess process;
    // The dash sends the text to standard output. simplified() then folds line breaks and runs of
    // blanks into single spaces, so a phrase wrapped by the page layout is still found. If the
    // tool cannot run, the result is empty and the caller's contains() check fails.
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

using Seen = dialog_steps::SeenResult;
using dialog_steps::noteResult;

// The operator's own client stack, with the credit-status screen's
// controller loaded, as the stage screen holds them.
struct OperatorDesk
{
    // The settings come from a callback with fixed values, so what composed files say about the
    // institution does not depend on the server's own settings.
    OperatorDesk(ServerHarness &server, const SignedInMember &member)
        : stack(server, member.userId, member.token, MemberClock::System),
          controller(stack.repository, QStringLiteral("credit-status")),
          documents(stack.repository, files, dialogs, [] { return savedSettings(); })
    {
        screen.resize(800, 600);
        screen.show();
    }

    // Reloads the controller's list on each call and returns a copy, which stays usable after the
    // next load. The answer is empty both when the load fails and when the loan is not listed.
    std::optional<CreditCase> caseOf(const QString &loanId)
    {
        if (!await(controller.load()).ok())
            return std::nullopt;
        for (const CreditCase &listed : controller.cases()) {
            if (listed.id == loanId)
                return listed;
        }
        return std::nullopt;
    }

    // Saves `kind` of `loan` from the screen, the save dialog answering
    // `answer` (nothing: cancelled), and gives what the result dialog said;
    // none is expected when `resultShown` is false.
    std::vector<Seen> save(const CreditCase &loan, const LoanDocumentKind &kind, std::optional<QString> answer,
                           bool resultShown = true)
    {
        // Queued before the save starts. When the document cannot be made the save dialog does not
        // open and the answer stays queued, which unusedAnswers() then counts.
        files.answerSave(std::move(answer));
        // noteResult is given the address of this vector; awaiting the save below keeps it alive
        // while the dialog step writes to it.
        std::vector<Seen> seen;
        if (resultShown)
            dialogs.expect(QStringLiteral("resultDialog"), {noteResult(&seen)});
        // Problems are logged here and not turned into a failure; the tests judge by the returned
        // entries, the suggested names and the folder.
        if (!await(documents.saveLoanDocument(&screen, controller, loan, kind)).ok())
            qWarning("the save flow failed to its caller");
        if (!dialogs.failures().isEmpty())
            qWarning("%s", qPrintable(dialogs.failures().join(u'\n')));
        return seen;
    }

    // Declaration order matters: the controller is built from stack.repository, and documents from
    // the repository, files and dialogs, so those have to be constructed first and destroyed last.
    MemberStack stack;
    CreditStagesController controller;
    ScriptedFileService files;
    ScriptedDialogService dialogs;
    LoanDocuments documents;
    QWidget screen;
    QTemporaryDir folder;   // where the save dialog puts the files
};

} // namespace

class LoanDocumentsServerTest : public QObject
{
    Q_OBJECT

private:
    // The two loans cover both sides of a refusal: `paid` has the payment and the guarantees that
    // the repayment receipt and the guarantee contract need, `plain` has neither.
    struct World
    {
        SignedInMember manager;
        SignedInMember analyst;
        SignedInMember operatorMember;
        Road paid;    // analysed with two guarantees, one payment
        Road plain;   // no analysis, no payment
    };

    ServerPool m_servers;
    // QtTest runs all slots on one object, so a backend's world outlives the test that created it
    // and serves the later ones.
    std::map<ServerBackend, World> m_worlds;

    World &world(ServerHarness &server)
    {
        // Signing in and building two loans takes many requests, so it is done once per backend
        // and the stored world is returned afterwards.
        auto found = m_worlds.find(server.backend());
        if (found != m_worlds.end())
            return found->second;
        World w;
        w.manager = signInDemoMember(server, QStringLiteral("manager"));
        w.analyst = signInDemoMember(server, QStringLiteral("analyst"));
        w.operatorMember = signInDemoMember(server, QStringLiteral("operator"));

        Json product = Json::parse(R"({"description": "Produto de teste", "annualRateBps": 3600,
            "rateTiers": [], "minAmountCents": 100000, "maxAmountCents": 100000000, "minMonths": 1, "maxMonths": 12,
            "termUnit": "months", "minTermDays": 0, "maxTermDays": 0, "currency": "MZN", "productType": "individual",
            "ratePeriod": "annual", "interestMethod": "declining_balance", "paymentFrequency": "monthly",
            "status": "active", "fees": [], "penalties": [], "gracePeriodDays": 0, "eligibilityRules": {},
            "lateInterestEnabled": false, "lateInterestDailyBps": 0, "lateToleranceDays": 0, "latePenaltyCents": 0})");
        // Name and code get six random hex digits, so a run against a database that still holds an
        // earlier product does not repeat them.
        const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(6).toUpper();
        product["name"] = QString(QStringLiteral("Crédito Documentos ") + suffix).toStdString();
        product["code"] = QString(QStringLiteral("DOC-") + suffix).toStdString();
        const QString productId
            = textAt(apiWrite(server, "POST", QStringLiteral("/products"), w.manager.token, product), "id");

        // The demonstration institution's cash account, opened with enough for both loans.
        const Json answer = server.api("GET", QStringLiteral("/payment-accounts"), w.manager.token).body;
        // The list may come wrapped in an object under "data" or as a bare array. The first
        // account serves both loans and the payment; with none listed the id stays empty.
        const Json accounts = answer.is_object() ? fieldOf(answer, "data") : answer;
        const QString accountId = accounts.is_array() && !accounts.empty() ? textAt(accounts[0], "id") : QString();

        w.paid = disbursedLoan(server, w.manager, w.analyst, w.operatorMember, kClientName, true, productId, accountId);
        Json payment = Json::object();
        payment["loanId"] = w.paid.loanId.toStdString();
        payment["accountId"] = accountId.toStdString();
        // 50000 cents, looked for as 500,00 in the repayment receipt. The payment names the loan
        // by id, so it has to follow the disbursement.
        payment["amountCents"] = 50000;
        payment["method"] = "mpesa";
        payment["externalReference"] = "MP-4455";
        apiWrite(server, "POST", QStringLiteral("/payments"), w.operatorMember.token, payment);
        w.plain = disbursedLoan(server, w.manager, w.analyst, w.operatorMember, kPlainClientName, false, productId,
                                accountId);
        // std::map keeps its elements in place, so a reference handed out here stays valid when
        // another backend's world is added.
        return m_worlds.emplace(server.backend(), std::move(w)).first->second;
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the entire class, including the tests that read no PDF.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils (pdftotext) is not installed");
    }

    // QtTest runs a test once for each row its _data twin adds, here the server backends, and
    // FETCH_SERVER gives the body its server.
    void everyDocumentIsSavedUnderItsName_data() { addServerBackendRows(); }
    void everyDocumentIsSavedUnderItsName()
    {
        FETCH_SERVER(m_servers, server);
        World &w = world(server);
        // A refused setup step does not stop world(), so the loan id is checked before anything is
        // built on it.
        QVERIFY(!w.paid.loanId.isEmpty());
        OperatorDesk desk(server, w.operatorMember);
        const std::optional<CreditCase> loan = desk.caseOf(w.paid.loanId);
        QVERIFY(loan);
        QCOMPARE(loan->clientName, kClientName);

        // What each file must say beside the client's name: the composed
        // ones are checked for the amount in the house's money form.
        const std::map<QString, QStringList> texts{
            {QStringLiteral("disbursement-receipt"), {w.paid.loanCode}},
            {QStringLiteral("repayment-receipt"), {w.paid.loanCode, QStringLiteral("500,00")}},
            {QStringLiteral("contract"), {QStringLiteral("1.234,56 MT"), kLegalName}},
            {QStringLiteral("guarantee"), {QStringLiteral("Toyota Hilux 2018"), QStringLiteral("Armazém na Maxixe")}},
            {QStringLiteral("debt-confession"), {QStringLiteral("1.234,56 MT"), kLegalName}},
            {QStringLiteral("credit-statement"), {w.paid.loanCode}},
        };
        // The client part is lower-cased and ã becomes a separator, so the first kind is expected
        // as recibo_desembolso_pastelaria_ribeir_o_lda.pdf.
        const QString stem = QStringLiteral("pastelaria_ribeir_o_lda.pdf");
        // texts.at() throws for a kind without an entry, so a kind added to all() needs its
        // expected texts in the map above.
        for (const LoanDocumentKind &kind : loan_document_kinds::all()) {
            // The dialog answers with a name made from the kind, not the suggested one, so the
            // test also shows that the file lands where the answer says.
            const QString path = desk.folder.filePath(kind.kind + QStringLiteral(".pdf"));
            const std::vector<Seen> seen = desk.save(*loan, kind, path);

            QCOMPARE(desk.files.suggestedNames().last(), kind.prefix + u'_' + stem);
            QVERIFY2(desk.dialogs.failures().isEmpty(), qPrintable(desk.dialogs.failures().join(u'\n')));
            QCOMPARE(int(seen.size()), 1);
            QCOMPARE(seen[0].title, kind.label + QStringLiteral(" guardado"));
            QCOMPARE(seen[0].message,
                     QStringLiteral("O documento de Pastelaria Ribeirão Lda foi guardado com sucesso."));
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(kind.kind));
            // The signature every PDF starts with; an error body saved in place of the document
            // would fail here.
            QVERIFY(file.read(5) == "%PDF-");
            const QString text = pdfText(path);
            // Case is ignored for the name, so a document may print it in capitals; the texts in
            // the map have to match exactly.
            QVERIFY2(text.contains(kClientName, Qt::CaseInsensitive), qPrintable(kind.kind + u'\n' + text.left(1500)));
            for (const QString &expected : texts.at(kind.kind))
                QVERIFY2(text.contains(expected), qPrintable(kind.kind + u' ' + expected + u'\n' + text.left(3000)));
        }
        // No queued path is left over, so each kind did open its save dialog.
        QCOMPARE(desk.files.unusedAnswers(), qsizetype(0));

        // The report and the detail panel's debt acknowledgement go the same way.
        desk.files.answerSave(desk.folder.filePath(QStringLiteral("report.pdf")));
        std::vector<Seen> seen;
        desk.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(&seen)});
        QVERIFY(await(desk.documents.saveCreditReport(&desk.screen, desk.controller, *loan)).ok());
        QCOMPARE(desk.files.suggestedNames().last(), QStringLiteral("relatorio_credito_") + stem);
        QCOMPARE(seen.at(0).title, QStringLiteral("Relatório de crédito guardado"));
        QVERIFY(pdfText(desk.folder.filePath(QStringLiteral("report.pdf"))).contains(w.paid.loanCode));
    }

    void aLoanWithoutPaymentsHasNoRepaymentReceipt_data() { addServerBackendRows(); }
    void aLoanWithoutPaymentsHasNoRepaymentReceipt()
    {
        FETCH_SERVER(m_servers, server);
        World &w = world(server);
        OperatorDesk desk(server, w.operatorMember);
        const std::optional<CreditCase> loan = desk.caseOf(w.plain.loanId);
        QVERIFY(loan);
        const LoanDocumentKind receipt = *loan_document_kinds::byKind(QStringLiteral("repayment-receipt"));
        const std::vector<Seen> seen = desk.save(*loan, receipt, desk.folder.filePath(QStringLiteral("receipt.pdf")));

        QCOMPARE(int(seen.size()), 1);
        QCOMPARE(seen[0].title, QStringLiteral("Recibo de reembolso não gerado"));
        // The byte download words every refusal by its status alone.
        QCOMPARE(seen[0].message, QStringLiteral("Não foi possível gerar o documento (404)."));
        // No save dialog was offered and nothing was written.
        QVERIFY(desk.files.suggestedNames().isEmpty());
        // The queued path was not asked for: the refusal ended the flow before the save dialog.
        QCOMPARE(desk.files.unusedAnswers(), qsizetype(1));
        QVERIFY(QDir(desk.folder.path()).isEmpty());
    }

    void cancelledOrFailedSavesWriteNothing_data() { addServerBackendRows(); }
    void cancelledOrFailedSavesWriteNothing()
    {
        FETCH_SERVER(m_servers, server);
        World &w = world(server);
        OperatorDesk desk(server, w.operatorMember);
        const std::optional<CreditCase> loan = desk.caseOf(w.paid.loanId);
        QVERIFY(loan);
        const LoanDocumentKind contract = *loan_document_kinds::byKind(QStringLiteral("contract"));
        const LoanDocumentKind statement = *loan_document_kinds::byKind(QStringLiteral("credit-statement"));

        // Cancelled: no dialog at all.
        QVERIFY(desk.save(*loan, statement, std::nullopt, false).empty());
        // The save dialog did open with its name filled in; the empty answer is what ended the
        // flow.
        QCOMPARE(desk.files.suggestedNames(),
                 QStringList{QStringLiteral("estado_credito_pastelaria_ribeir_o_lda.pdf")});
        QVERIFY(desk.dialogs.shown().isEmpty());
        QVERIFY(QDir(desk.folder.path()).isEmpty());

        // A path that cannot be written (a folder): the failure is told and
        // nothing replaces what was there.
        const QString blocked = desk.folder.filePath(QStringLiteral("taken"));
        // A directory at the chosen path makes the write itself fail, after the document was made
        // and the dialog answered.
        QVERIFY(QDir().mkpath(blocked));
        const std::vector<Seen> seen = desk.save(*loan, contract, blocked);
        QCOMPARE(int(seen.size()), 1);
        QCOMPARE(seen[0].title, QStringLiteral("Contrato de crédito não gerado"));
        QCOMPARE(seen[0].message, QStringLiteral("Não foi possível guardar o ficheiro."));
        QVERIFY(QFileInfo(blocked).isDir());
        // The directory is the sole entry, so no partly written file with a visible name was left
        // beside it.
        QCOMPARE(QDir(desk.folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("taken")});
    }

    void documentsThatCannotBeMadeAreToldAndNotSaved_data() { addServerBackendRows(); }
    void documentsThatCannotBeMadeAreToldAndNotSaved()
    {
        FETCH_SERVER(m_servers, server);
        World &w = world(server);
        OperatorDesk desk(server, w.operatorMember);
        const std::optional<CreditCase> plain = desk.caseOf(w.plain.loanId);
        QVERIFY(plain);
        // A loan the server does not know: a row left over from a reset, say.
        CreditCase gone = *plain;
        // The copy keeps the name and code of a real loan, so the unknown id alone is what makes
        // the server answer not found.
        gone.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Two wordings for something missing: the guarantee contract and the statement give the
        // status of the download, while the contract and the debt confession report the loan
        // record itself as not found.
        const QString notMade = QStringLiteral("Não foi possível gerar o documento (404).");
        const QString notFound
            = QStringLiteral("O registo solicitado não foi encontrado ou já não está disponível.");
        const struct
        {
            CreditCase loan;
            QString kind;
            QString title;
            QString message;
        } cases[] = {
            // No analysis recorded any guarantee for this loan.
            {*plain, QStringLiteral("guarantee"), QStringLiteral("Contrato de garantia não gerado"), notMade},
            // A contract is never drawn from the fallbacks of a loan that could not be read.
            {gone, QStringLiteral("contract"), QStringLiteral("Contrato de crédito não gerado"), notFound},
            {gone, QStringLiteral("debt-confession"), QStringLiteral("Confissão de dívida não gerado"), notFound},
            {gone, QStringLiteral("credit-statement"), QStringLiteral("Estado do crédito não gerado"), notMade},
        };
        for (const auto &[loan, kind, title, message] : cases) {
            const QString path = desk.folder.filePath(kind + QStringLiteral(".pdf"));
            // One desk serves all the cases. Each save leaves its path queued because no save
            // dialog opens, so suggestedNames() has to stay empty from the first case to the last.
            const std::vector<Seen> seen = desk.save(loan, *loan_document_kinds::byKind(kind), path);
            QCOMPARE(int(seen.size()), 1);
            QCOMPARE(seen[0].title, title);
            QCOMPARE(seen[0].message, message);
            QVERIFY(desk.files.suggestedNames().isEmpty());
        }
        QVERIFY(QDir(desk.folder.path()).isEmpty());
    }

    void aClosedScreenHearsNothing_data() { addServerBackendRows(); }
    void aClosedScreenHearsNothing()
    {
        FETCH_SERVER(m_servers, server);
        World &w = world(server);
        OperatorDesk desk(server, w.operatorMember);
        const std::optional<CreditCase> loan = desk.caseOf(w.paid.loanId);
        QVERIFY(loan);
        // With a path queued, a save dialog opened after the screen closed would get an answer,
        // and its suggested name would fail the check below.
        desk.files.answerSave(desk.folder.filePath(QStringLiteral("never.pdf")));
        // A separate widget on the heap, since desk.screen is a member and cannot be deleted on
        // its own.
        auto *screen = new QWidget;
        screen->show();
        // A QCoro task starts when called and returns at its first suspension, so the save is
        // under way before the screen is deleted. The paid loan has guarantees, so the closed
        // screen is what stops the save, not a refusal.
        QCoro::Task<> saving = desk.documents.saveLoanDocument(
            screen, desk.controller, *loan, *loan_document_kinds::byKind(QStringLiteral("guarantee")));
        // The screen closes while the server is still answering.
        delete screen;
        // The task still has to run to a normal end; a closed screen is no error for the caller.
        QVERIFY(await(std::move(saving)).ok());
        QVERIFY(desk.files.suggestedNames().isEmpty());
        QVERIFY(desk.dialogs.shown().isEmpty());
        QVERIFY(QDir(desk.folder.path()).isEmpty());
    }

    void aListReportNeedsOneCase_data() { addServerBackendRows(); }
    void aListReportNeedsOneCase()
    {
        FETCH_SERVER(m_servers, server);
        World &w = world(server);
        OperatorDesk desk(server, w.operatorMember);
        const std::optional<CreditCase> paid = desk.caseOf(w.paid.loanId);
        const std::optional<CreditCase> plain = desk.caseOf(w.plain.loanId);
        QVERIFY(paid && plain);

        // Shared by both dialogs of this test: entry 0 is the request to choose a credit, entry 1
        // the saved report.
        std::vector<Seen> seen;
        desk.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(&seen)});
        // Two cases and no selection leave nothing to choose by. No save answer is queued, as the
        // flow must end before it asks for one.
        QVERIFY(await(desk.documents.generateCreditReport(&desk.screen, desk.controller, {*paid, *plain}, std::nullopt))
                    .ok());
        QCOMPARE(int(seen.size()), 1);
        QCOMPARE(seen[0].title, QStringLiteral("Seleccione um crédito"));
        QCOMPARE(seen[0].message,
                 QStringLiteral("Abra o crédito pretendido ou use o botão de relatório na linha do cliente."));
        QVERIFY(desk.files.suggestedNames().isEmpty());

        // With the second one selected, its report is saved.
        desk.files.answerSave(desk.folder.filePath(QStringLiteral("plain.pdf")));
        desk.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(&seen)});
        QVERIFY(
            await(desk.documents.generateCreditReport(&desk.screen, desk.controller, {*paid, *plain}, *plain)).ok());
        // The list holds this one name, so the first attempt added none; the ç becomes the
        // separator before the final a.
        QCOMPARE(desk.files.suggestedNames(),
                 QStringList{QStringLiteral("relatorio_credito_mercearia_boa_esperan_a.pdf")});
        QCOMPARE(seen.at(1).title, QStringLiteral("Relatório de crédito guardado"));
        // The code is that of the second case, so the report follows the selection and not the
        // order of the list.
        QVERIFY(pdfText(desk.folder.filePath(QStringLiteral("plain.pdf"))).contains(w.plain.loanCode));
    }
};

// QTEST_MAIN creates the application object the widgets need. The .moc include is required because
// a class with Q_OBJECT is defined in a .cpp.
QTEST_MAIN(LoanDocumentsServerTest)
#include "loan_documents_server_test.moc"
