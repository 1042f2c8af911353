/*
 * Drives the stage form through scripted dialogs against a running server, then checks both what
 * the form reports and what the server has stored. Each test brings a request to a stage with
 * `requestAt`, opens a `StageScreen` as one member and hands `save` the steps that fill the form.
 * The screen loads its list when it is built, so the request has to be at its stage by then.
 * Results are read back through the API or straight from the database, by the request's own id,
 * and the whole runs once for each server backend.
 */
#include "server/resources/requests/member_client.h"
#include "server/resources/requests/request_fixture.h"

#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/stage_form/stage_form_dialog.h"
#include "features/credit/presentation/stage_form/stage_form_flow.h"
#include "features/credit/presentation/stage_parts/stage_terms_summary.h"
#include "support/await.h"
#include "support/scripted_dialog_service.h"
#include "core/localization/user_messages.h"
#include "support/server_database.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace testing_support;
using Step = ScriptedDialogService::Step;

namespace {

// Finds the request by searching the list for its id and takes the first hit, or a null Json when
// there is none. It reads with the manager's token whoever acted before, so the role under test
// has no bearing on the check.
Json requestRecord(ServerHarness &server, const CreditWorld &world, const QString &id)
{
    const JsonReply reply = server.api("GET", u"/requests?q="_qs + id, world.token(u"manager"_qs));
    return reply.body["data"].empty() ? Json() : reply.body["data"][0];
}

// A new request of the world's client, moved by the server's own routes up
// to `stage` ("analysis", "committee" or "approved").
Json requestAt(ServerHarness &server, CreditWorld &world, const QString &stage)
{
    // The amount is in cents: 5000000 is the 50.000,00 that the forms show later as capital and as
    // the amount to disburse.
    const JsonReply created =
        createRequest(server, world.token(u"operator"_qs), requestBody(world.clientId, world.productId, 5000000));
    const QString id = textOf(created.body["id"]);
    const QString analyst = world.token(u"analyst"_qs);
    // The record is read again after each write, because the next write starts from it: the
    // analysis below copies its `version`, which has to be the current one and not that of an
    // earlier read.
    Json record = requestRecord(server, world, id);
    moveStage(server, analyst, record, u"analysis"_qs, u"Documentação completa"_qs);
    record = requestRecord(server, world, id);
    if (stage == u"analysis")
        return record;
    // A request needs an analysis on record before it can go to committee, so this one is posted
    // between the two moves. A request wanted at "analysis" has already been returned above and
    // carries none, which lets the first test record its own.
    Json analysis = Json::parse(R"({"incomeCents": 4500000, "expensesCents": 1500000, "obligationsCents": 0,
                                    "opinion": "favourable"})");
    analysis["version"] = record["version"];
    server.api("POST", u"/requests/"_qs + id + u"/financial-analysis"_qs, analyst, analysis, ServerHarness::newUuid());
    record = requestRecord(server, world, id);
    moveStage(server, analyst, record, u"committee"_qs);
    record = requestRecord(server, world, id);
    if (stage == u"committee")
        return record;
    moveStage(server, analyst, record, u"approved"_qs, u"Aprovado em comité"_qs);
    return requestRecord(server, world, id);
}

// The title is more than decoration: the success message is built on it, so "Aprovar crédito"
// comes back as "Aprovar crédito confirmada pelo servidor."
StageFormLook lookOf(const QString &title, const QString &action)
{
    return StageFormLook{title, action, QColor(0xFF2672EC), QIcon()};
}

// The form reads the chosen process's terms (and, on the analysis, the
// client's figures) once it is up; the steps wait for them.
Step waitUntilRead()
{
    // The cast is unchecked and holds because `save` queues this step for the stage form alone.
    return [](QDialog &dialog) {
        auto &form = static_cast<StageFormDialog &>(dialog);
        // Either the terms or a failure message ends the wait, so a failed read does not use up
        // the 30 seconds. The macro keeps the event loop turning meanwhile, which lets the replies
        // arrive.
        QTRY_VERIFY_WITH_TIMEOUT(form.state().terms().has_value() || form.state().termsMessage().value_or(QString())
                                     .startsWith(u"Não foi possível"_qs), 30000);
        // The financial analysis has a second read to wait for. A message not yet set counts as
        // still loading, so the wait cannot end before that read has reported something.
        if (form.state().isFinancialAnalysis())
            QTRY_VERIFY_WITH_TIMEOUT(!form.state().profileMessage().value_or(u"A carregar"_qs).startsWith(u"A carregar"_qs),
                                     30000);
    };
}

// The step runs later, when the form is open, so name and text are captured by value. A failed
// check leaves this lambda only, before the null pointer is used, and prints the name of the field
// that was not found.
Step typeNotes(const QString &name, const QString &text)
{
    return [name, text](QDialog &dialog) {
        auto *edit = dialog.findChild<QPlainTextEdit *>(name);
        QVERIFY2(edit, qPrintable(name));
        edit->setPlainText(text);
    };
}

// The guarantee types are plain texts in their drop-down.
Step chooseText(const QString &name, const QString &text)
{
    // `findText` gives -1 for a text that is not in the list, and setting that index would clear
    // the choice without a word. The check turns it into a failure that names the field.
    return [name, text](QDialog &dialog) {
        auto *combo = dialog.findChild<QComboBox *>(name);
        QVERIFY2(combo && combo->findText(text) >= 0, qPrintable(name));
        combo->setCurrentIndex(combo->findText(text));
    };
}

// Reads the outcome dialog into `title` and `message`, then closes it.
Step readOutcome(QString &title, QString &message)
{
    // The strings are captured by reference and filled when the outcome dialog opens, so they have
    // to outlive it. Closing the dialog is part of the step, since the flow that shows it must
    // finish before `open` can return.
    return [&title, &message](QDialog &dialog) {
        title = dialog.findChild<QLabel *>(u"resultTitleLabel"_qs)->text();
        message = dialog.findChild<QLabel *>(u"resultMessageLabel"_qs)->text();
        dialog.done(QDialog::Accepted);
    };
}

// One member's screen on one stage: the controller loaded, the form opened
// from the header and scripted by `dialogs`.
struct StageScreen
{
    // Loading is awaited here so that `caseOf` has rows to search as soon as the screen exists.
    StageScreen(ServerHarness &server, const Member &member, const QString &stage)
        : client(server, member), controller(client.repository, stage)
    {
        const Outcome<void> loaded = await(controller.load());
        QVERIFY(loaded.ok());
    }

    void open(const StageFormLook &look, std::optional<CreditCase> creditCase = std::nullopt)
    {
        // The host holds plain addresses of the screen's members. Both it and they stay alive long
        // enough because `await` returns only when the form's flow has ended.
        StageFormHost host{&screen, &controller, &dialogs, &client.repository, look};
        const Outcome<void> done = await(openStageForm(host, std::move(creditCase)));
        QVERIFY(done.ok());
    }

    // Fills the form with `steps` once it has read the process, saves it and
    // reads the outcome it reports.
    struct Reported
    {
        QString title;
        QString message;
        QStringList failures;
    };
    // Reading comes first and the click on save last, so the caller's steps see a form that is
    // already filled in. Both dialogs are queued before `open`, which runs them and does not
    // return until they are done; the failures are therefore collected after it.
    Reported save(const StageFormLook &look, std::optional<CreditCase> creditCase, std::vector<Step> steps)
    {
        Reported reported;
        steps.insert(steps.begin(), waitUntilRead());
        steps.push_back(dialog_steps::click(u"stageFormSave"_qs));
        dialogs.expect(u"stageForm"_qs, std::move(steps));
        // The outcome dialog is expected after a refusal as well as after a success, and its title
        // tells the two apart.
        dialogs.expect(u"resultDialog"_qs, {readOutcome(reported.title, reported.message)});
        open(look, std::move(creditCase));
        reported.failures = dialogs.failures();
        return reported;
    }

    // Returns a copy from the controller's present list, or nothing when the id is not in it.
    // After a save this shows whether the request is still in the stage's list.
    std::optional<CreditCase> caseOf(const QString &id) const
    {
        for (const CreditCase &creditCase : controller.cases()) {
            if (creditCase.id == id)
                return creditCase;
        }
        return std::nullopt;
    }

    // The order of these members matters: the controller is built on `client.repository`, so the
    // client has to be constructed before it and destroyed after it.
    MemberClient client;
    CreditStagesController controller;
    ScriptedDialogService dialogs;
    QWidget screen;
};

} // namespace

class StageFormServerTest : public QObject
{
    Q_OBJECT

private:
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), false}};
    CreditWorlds m_worlds;

private slots:
    // Qt pairs a data slot with a test by name, so each test has its own one-line slot to get the
    // backend rows that FETCH_SERVER then uses.
    void analysisWithTwoGuaranteesIsRecorded_data() { addServerBackendRows(); }
    void analysisWithTwoGuaranteesIsRecorded()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = m_worlds.of(server);
        // Sets the client's figures before the form reads them. The script never types income or
        // expenses, so the 4500000 and 1200000 found in the stored analysis must have come through
        // the prefilled fields.
        onServerDatabase(server, [&](server::Transaction &tx) {
            tx.exec(u"UPDATE clients SET monthly_income_cents = 4500000, monthly_expenses_cents = 1200000 "
                    "WHERE id = ?"_qs, {w.clientId});
        });
        const Json request = requestAt(server, w, u"analysis"_qs);
        const QString id = textOf(request["id"]);

        StageScreen page(server, w.members.at(u"analyst"_qs), u"financial-analysis"_qs);
        const std::optional<CreditCase> row = page.caseOf(id);
        QVERIFY(row);
        QString income;
        QString history;
        StageTermsSummary::Pairs terms;
        // The first step records the prefilled values before later steps change the form. The
        // click on `guaranteeAdd` has to precede the fields ending in 2, which belong to the
        // second guarantee; the first one is there from the start.
        const StageScreen::Reported reported = page.save(lookOf(u"Análise financeira"_qs, u"Nova análise"_qs), row,
            {[&](QDialog &dialog) {
                 income = dialog.findChild<QLineEdit *>(u"incomeInput"_qs)->text();
                 history = dialog.findChild<QLineEdit *>(u"historyInput"_qs)->text();
                 terms = dialog.findChild<StageTermsSummary *>(u"stageTermsSummary"_qs)->pairs();
             },
             dialog_steps::choose(u"opinionInput"_qs, u"conditional"_qs),
             chooseText(u"guaranteeType1"_qs, u"Viatura"_qs),
             dialog_steps::type(u"guaranteeDescription1"_qs, u"Toyota Hilux 2018"_qs),
             dialog_steps::type(u"guaranteeValue1"_qs, u"850000"_qs),
             dialog_steps::type(u"guaranteeRegistration1"_qs, u"MMA-123-MP"_qs),
             dialog_steps::click(u"guaranteeAdd"_qs),
             dialog_steps::type(u"guaranteeDescription2"_qs, u"Casa tipo 3 na Matola"_qs),
             dialog_steps::type(u"guaranteeValue2"_qs, u"2500000"_qs),
             dialog_steps::type(u"guaranteeOwner2"_qs, u"Júlio Cossa"_qs),
             typeNotes(u"notesInput"_qs, u"Capacidade confirmada por extractos."_qs)});
        QCOMPARE(reported.failures, QStringList());
        // Prefilled from the client's record and the server's terms.
        QCOMPARE(income, u"45.000,00"_qs);
        QCOMPARE(history, u"Sem histórico"_qs);   // the risk model's label for a client without credits
        QVERIFY(terms.contains(qMakePair(u"Capital"_qs, u"50.000,00 MT"_qs)));
        QVERIFY(terms.contains(qMakePair(u"Prazo"_qs, u"12 meses"_qs)));
        QCOMPARE(reported.title, u"Registo guardado"_qs);
        QCOMPARE(reported.message, u"Análise financeira confirmada pelo servidor."_qs);

        const Json stored = w.seed->rows(u"SELECT opinion, income_cents, expenses_cents, notes FROM request_analyses "
                                         "WHERE request_id = ?"_qs, {id});
        // One row is required before the fields are read, which also rules out an analysis saved
        // twice.
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0]["opinion"], Json("conditional"));
        QCOMPARE(stored[0]["income_cents"], Json(4500000));
        QCOMPARE(stored[0]["expenses_cents"], Json(1200000));
        QCOMPARE(stored[0]["notes"], Json("Capacidade confirmada por extractos."));
        // Sorting by position makes the indexes below follow the order in which the guarantees
        // were entered.
        const Json items = w.seed->rows(u"SELECT type, description, value_cents, owner, registration FROM "
                                        "request_guarantee_items WHERE request_id = ? ORDER BY position"_qs, {id});
        QCOMPARE(items.size(), size_t(2));
        QCOMPARE(items[0]["type"], Json("Viatura"));
        // The form takes whole meticais and the database keeps cents, so the typed 850000 is
        // stored as 85000000.
        QCOMPARE(items[0]["value_cents"], Json(85000000));
        QCOMPARE(items[0]["registration"], Json("MMA-123-MP"));
        QCOMPARE(items[1]["description"], Json("Casa tipo 3 na Matola"));
        QCOMPARE(items[1]["owner"], Json("Júlio Cossa"));
        // The analysis is on record, so the request may now go to committee.
        const JsonReply moved =
            moveStage(server, w.token(u"analyst"_qs), requestRecord(server, w, id), u"committee"_qs);
        QCOMPARE(moved.status, 200);
    }

    void committeeDecisionWithConditions_data() { addServerBackendRows(); }
    void committeeDecisionWithConditions()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = m_worlds.of(server);
        const Json request = requestAt(server, w, u"committee"_qs);
        const QString id = textOf(request["id"]);

        StageScreen page(server, w.members.at(u"analyst"_qs), u"credit-approval"_qs);
        // A conditional decision still approves: the request moves to "approved" and the
        // conditions typed here become its stored reason.
        const StageScreen::Reported reported =
            page.save(lookOf(u"Aprovar crédito"_qs, u"Registar decisão"_qs), page.caseOf(id),
                      {dialog_steps::choose(u"decisionInput"_qs, u"conditional"_qs),
                       typeNotes(u"conditionsInput"_qs, u"Seguro da viatura"_qs)});
        QCOMPARE(reported.failures, QStringList());
        QCOMPARE(reported.message, u"Aprovar crédito confirmada pelo servidor."_qs);
        const Json stored = requestRecord(server, w, id);
        QCOMPARE(stored["stage"], Json("approved"));
        QCOMPARE(stored["reason"], Json("Seguro da viatura"));
        // The page was reloaded: the decided request left the committee's list.
        QVERIFY(!page.caseOf(id));
    }

    void authorisationByAnAnalystIsRefused_data() { addServerBackendRows(); }
    void authorisationByAnAnalystIsRefused()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = m_worlds.of(server);
        const Json request = requestAt(server, w, u"approved"_qs);
        const QString id = textOf(request["id"]);

        StageScreen page(server, w.members.at(u"analyst"_qs), u"credit-authorization"_qs);
        // No steps are given, so the form is saved just as it opens, after the wait that `save`
        // adds. The analyst can open the form and press save; the refusal comes from the server.
        const StageScreen::Reported reported =
            page.save(lookOf(u"Autorizar crédito"_qs, u"Nova autorização"_qs), page.caseOf(id), {});
        QCOMPARE(reported.failures, QStringList());
        QCOMPARE(reported.title, u"Não foi possível guardar"_qs);
        // The server's refusal of the same write, in the words the client
        // gives every refusal of a role.
        const JsonReply refused = authorize(server, w.token(u"analyst"_qs), request, u"authorized"_qs);
        QCOMPARE(refused.status, 403);
        // The first comparison ties the dialog to the shared wording for the server's reply, the
        // next one pins the exact sentence, so a change in that wording is noticed too.
        QCOMPARE(reported.message, userMessage(refused.body["message"], refused.status));
        QCOMPARE(reported.message, u"Não possui permissão para realizar esta operação."_qs);
        const Json stored = requestRecord(server, w, id);
        // `request` was read before both attempts, the form's and the direct one, so an equal
        // version shows that neither changed the record.
        QCOMPARE(stored["version"], request["version"]);
        // Written as "not true" so that a missing, null or false value passes alike.
        QVERIFY(stored["authorized"] != Json(true));
    }

    void disbursementFromAnEmptyAccountIsRefused_data() { addServerBackendRows(); }
    void disbursementFromAnEmptyAccountIsRefused()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = m_worlds.of(server);
        Json request = requestAt(server, w, u"approved"_qs);
        const QString id = textOf(request["id"]);
        // The manager's authorisation has to succeed first, so that the refusal further down is
        // about the balance and not about a missing authorisation.
        QCOMPARE(authorize(server, w.token(u"manager"_qs), request, u"authorized"_qs).status, 200);
        // Any account of the organisation will do, because the same id is emptied below and then
        // chosen in the form.
        const Json accounts = w.seed->rows(u"SELECT id FROM accounts WHERE organization_id = ?"_qs, {w.organizationId});
        QVERIFY(!accounts.empty());
        const QString emptyAccount = textOf(accounts[0]["id"]);
        // Leaves 1000 cents, or 10,00, against the 50.000,00 to be paid out. This happens before
        // the screen is built, so the form works with the lowered balance.
        onServerDatabase(server, [&](server::Transaction &tx) {
            tx.exec(u"UPDATE accounts SET balance_cents = 1000 WHERE id = ?"_qs, {emptyAccount});
        });

        StageScreen page(server, w.members.at(u"manager"_qs), u"credit-disbursement"_qs);
        QString amount;
        const StageScreen::Reported reported = page.save(
            lookOf(u"Desembolso"_qs, u"Preparar desembolso"_qs), page.caseOf(id),
            {[&](QDialog &dialog) { amount = dialog.findChild<QLineEdit *>(u"amountInput"_qs)->text(); },
             dialog_steps::choose(u"accountInput"_qs, emptyAccount)});
        QCOMPARE(reported.failures, QStringList());
        QCOMPARE(amount, u"50.000,00"_qs);
        QCOMPARE(reported.title, u"Não foi possível guardar"_qs);
        QCOMPARE(reported.message, u"Saldo insuficiente na conta de desembolso."_qs);
        // The request stays approved and no loan exists for it, so the refused disbursement left
        // nothing half done.
        QCOMPARE(requestRecord(server, w, id)["stage"], Json("approved"));
        const Json loans = w.seed->rows(u"SELECT id FROM loans WHERE request_id = ?"_qs, {id});
        QCOMPARE(loans.size(), size_t(0));
    }
};

// The generated main creates the application object before the test object; the dialogs and the
// `QWidget` in `StageScreen` cannot be constructed without it.
QTEST_MAIN(StageFormServerTest)
#include "stage_form_server_test.moc"
