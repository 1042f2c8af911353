/*
 * Drives the desktop application against a running server, taking a credit from the client's
 * registration to disbursement, repayment and reversal, and checks three refusals on that road. A
 * Desk is one signed-in person: expected dialogs are queued as named scripts, a click or a menu
 * choice sets them off, and finish() waits until dialogs and reload have ended. Outcomes are then
 * read from the screen and from the server's API with a manager's token. requestAt brings a
 * request to a given stage through the API, so that the refusal tests start right where their rule
 * applies.
 */
#include "app/bootstrap/root.h"
#include "app/bootstrap/session_test_rig.h"
#include "app/bootstrap/workspace_test_rig.h"
#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/stage_form/stage_form_dialog.h"
#include "features/credit/presentation/stages/credit_cases_table.h"
#include "features/credit/presentation/stages/credit_stage_list.h"
#include "features/credit/presentation/stages/credit_stages_view.h"
#include "features/credit/presentation/stages/credit_status_list.h"
#include "features/credit/presentation/stages/stage_screen_wiring.h"
#include "features/workspace/application/workspace_controller.h"
#include "features/workspace/presentation/page/workspace_page.h"
#include "features/workspace/presentation/records/records_list.h"
#include "server/resources/requests/member_client.h"
#include "server/resources/requests/request_fixture.h"
#include "support/await.h"
#include "server/storage/utc_time.h"
#include "support/server_database.h"
#include "support/scripted_file_service.h"
#include "support/server_pool.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUuid>

using namespace testing_support;
using Step = ScriptedDialogService::Step;
namespace steps = testing_support::dialog_steps;

namespace {

QString textOf(const Json &record, const char *key)
{
    return readText(record, key);
}

// An absent number becomes -1, which no expected amount equals, so a missing balance is not
// mistaken for a balance of zero. Months are read through it as well.
qint64 centsOf(const Json &record, const char *key)
{
    return readWhole(record, key).value_or(-1);
}

// Six hexadecimal digits of a fresh UUID. Added to names, they keep clients and accounts of
// different tests apart on one server and give searches something that matches a single record.
QString suffix()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(6).toUpper();
}

// The rows of a list answer, bare or under "data".
std::vector<Json> rowsOf(const JsonReply &reply)
{
    return reply.body.is_object() ? readObjects(reply.body, "data") : readObjects(reply.body);
}

// Gives a null Json when no row matches. Callers notice it by an empty code or id read from the
// result.
Json firstWhere(const std::vector<Json> &rows, const char *key, const QString &value)
{
    for (const Json &row : rows) {
        if (readText(row, key) == value)
            return row;
    }
    return Json();
}

// The request, loan or payment as the server lists it to a manager.
Json requestOf(ServerHarness &server, const QString &token, const QString &code)
{
    // The q parameter narrows the list on the server; the exact code is then compared here, so
    // another hit of the same search is not taken. Each call fetches the record anew, with its
    // current stage and version.
    return firstWhere(rowsOf(server.api("GET", u"/requests?limit=100&offset=0&q="_qs + code, token)), "code", code);
}

Json loanOf(ServerHarness &server, const QString &token, const QString &loanId)
{
    return server.api("GET", u"/loans/"_qs + loanId + u"/360"_qs, token).body["loan"];
}

// The text pdftotext reads from a saved file, blanks collapsed.
QString pdfText(const QString &path)
{
    QProcess tool;
    // The last "-" sends the text to standard output instead of a file, and -layout keeps the
    // cells of a table row together. The tool has to be on the path; if it does not run, the text
    // is empty and the content checks of the caller fail.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput()).simplified();
}

// Reads the result dialog into `seen`, then closes it.
Step noteResult(QString *seen)
{
    // The step runs later, when the dialog is up, so the string behind `seen` must still exist
    // then. It ends as "title: message", the form the tests compare with, and a missing label
    // leaves its half empty.
    return [seen](QDialog &dialog) {
        const auto *title = dialog.findChild<QLabel *>(u"resultTitleLabel"_qs);
        const auto *message = dialog.findChild<QLabel *>(u"resultMessageLabel"_qs);
        *seen = (title ? title->text() : QString()) + u": "_qs + (message ? message->text() : QString());
        steps::click(u"resultCloseButton"_qs)(dialog);
    };
}

// The stage form reads the chosen process's terms (and, on the analysis, the
// client's figures) once it is up; the steps wait for them.
Step waitUntilRead()
{
    return [](QDialog &dialog) {
        // The cast is unchecked, so this step belongs only in scripts for the stage form.
        auto &form = static_cast<StageFormDialog &>(dialog);
        // A message that reading failed ends the wait as well. The script then goes on and the
        // test fails on what it finds, instead of sitting out the whole time limit.
        QTRY_VERIFY_WITH_TIMEOUT(form.state().terms().has_value()
                                     || form.state().termsMessage().value_or(QString()).startsWith(u"Não foi possível"_qs),
                                 workspaceWait);
        // While there is no profile message yet, value_or puts "A carregar" in its place. The wait
        // therefore ends only when a message is there and it is not the loading one.
        if (form.state().isFinancialAnalysis())
            QTRY_VERIFY_WITH_TIMEOUT(
                !form.state().profileMessage().value_or(u"A carregar"_qs).startsWith(u"A carregar"_qs), workspaceWait);
    };
}

// Clears a line edit and types into it key by key, as a person would.
Step retype(const QString &name, const QString &text)
{
    // Name and text are captured by value, since the step outlives the call that made it. Real key
    // events make the edit send textEdited, which setText would not. A failing QVERIFY2 leaves
    // just this step, with the test already marked as failed.
    return [name, text](QDialog &dialog) {
        auto *edit = dialog.findChild<QLineEdit *>(name);
        QVERIFY2(edit, qPrintable(name));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    };
}

Step typeNotes(const QString &name, const QString &text)
{
    // The text goes in at the cursor and nothing is cleared first, unlike in retype. Inserting it
    // whole is what lets accented words such as "frigorífica" through.
    return [name, text](QDialog &dialog) {
        auto *edit = dialog.findChild<QPlainTextEdit *>(name);
        QVERIFY2(edit, qPrintable(name));
        edit->setFocus();
        edit->insertPlainText(text);   // QTest types ASCII keys only
    };
}

// The guarantee types are plain texts in their drop-down.
Step chooseText(const QString &name, const QString &text)
{
    return [name, text](QDialog &dialog) {
        auto *combo = dialog.findChild<QComboBox *>(name);
        // findText answers -1 for a text that is not offered. That is checked first, because
        // setting the index to -1 would clear the choice without a word.
        QVERIFY2(combo && combo->findText(text) >= 0, qPrintable(name));
        combo->setCurrentIndex(combo->findText(text));
    };
}

// Taps the input `name` of a picker field; its list comes up over the form.
Step tap(const QString &name)
{
    return [name](QDialog &dialog) {
        auto *edit = dialog.findChild<QLineEdit *>(name);
        QVERIFY2(edit, qPrintable(name));
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    };
}

// In a list dialog, types `search` and clicks the only line left.
Step pickOnly(const QString &searchName, const QString &listName, const QString &search)
{
    // The search text must fit one line only, which is why callers pass the random suffix of the
    // client's name.
    return [searchName, listName, search](QDialog &dialog) {
        auto *edit = dialog.findChild<QLineEdit *>(searchName);
        auto *list = dialog.findChild<QListWidget *>(listName);
        QVERIFY2(edit && list, qPrintable(listName));
        edit->setFocus();
        QTest::keyClicks(edit, search);
        // The click waits until the list has shrunk to one line. Clicking earlier could choose
        // whichever client happened to stand first.
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, workspaceWait);
        // The lines of a list widget are not widgets themselves, so the click goes to the
        // viewport, at the centre of the line's rectangle.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    };
}

// In the record form's look-up list, clicks the line that shows `text`.
Step pickLine(const QString &text)
{
    return [text](QDialog &dialog) {
        auto *list = dialog.findChild<QListWidget *>(u"pickerList"_qs);
        QVERIFY(list);
        // A list that is disabled or still empty is taken as not ready. After that the first line
        // containing the text is clicked, and when none does the step fails with the text it
        // looked for.
        QTRY_VERIFY_WITH_TIMEOUT(list->isEnabled() && list->count() >= 1, workspaceWait);
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->text().contains(text)) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
                return;
            }
        }
        QFAIL(qPrintable(u"no line shows "_qs + text));
    };
}

// Whether a dialog (the last one expected, a progress dialog) is still up.
bool dialogShown()
{
    // topLevelWidgets also lists windows that are hidden, hence the test for visibility. The check
    // is needed beside the script's count of pending dialogs, because a progress dialog is not
    // among the expected ones and may outlast them.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog *>(widget) && widget->isVisible())
            return true;
    }
    return false;
}

WorkspaceDevice deviceWith(FileService &files)
{
    // The device holds a bare pointer to the file service, so whoever makes it must keep the
    // service alive for as long as the device is in use.
    WorkspaceDevice device;
    device.files = &files;
    return device;
}

// One person at their own workstation: the application started, signed in
// through its page and showing the workspace; dialogs answered by a script
// and save dialogs by a scripted file service.
struct Desk
{
    Desk(ServerHarness &server, const QString &email, const QString &password)
        : run(connectOptions(configFor(server), device), script.service, deviceWith(files))
    {
        // The window gets a fixed size before signing in, so the layout is the same on each run.
        run.root->resize(1440, 900);
        // Tests check `page` before anything else; openStage and reversePayment also cope with it
        // being null.
        page = signInToWorkspace(run, email, password);
    }

    // Opens a credit route and waits for its cases.
    CreditStagesView *openStage(const QString &route)
    {
        // Null covers four cases: no page, a route that did not open, a body that is not a credit
        // view, and a list that did not settle in time. Callers verify the pointer before using
        // it.
        if (!page || !openRoute(*page, route))
            return nullptr;
        auto *view = qobject_cast<CreditStagesView *>(page->body());
        return view && settle(*view) ? view : nullptr;
    }

    static bool settle(CreditStagesView &view)
    {
        // Both flags have to be down: a list may be loading for the first time or refreshing over
        // rows already shown. Being static, this also serves the LoneScreen, which has no Desk.
        const CreditStagesController &controller = view.controller();
        return QTest::qWaitFor([&] { return !controller.loading() && !controller.refreshing(); }, workspaceWait);
    }

    CreditStagesView *stages() const { return page ? qobject_cast<CreditStagesView *>(page->body()) : nullptr; }

    static CreditCasesTable *tableOf(CreditStagesView &view)
    {
        // The status route keeps its table in a widget of its own, and the other stages share the
        // stage list. Asking for the table here lets the row helpers work on any route.
        return view.route() == u"credit-status" ? view.statusList()->table() : view.stageList()->table();
    }

    // The position of the case in the table's model, or -1 when it is not listed. Tests use a
    // negative answer to show that a case has left a stage. Look the row up again after a reload,
    // since positions may change.
    static int rowOf(CreditStagesView &view, const QString &code)
    {
        const QList<CreditCase> &rows = tableOf(view)->model().cases();
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row).code == code)
                return row;
        }
        return -1;
    }

    // The shown texts of the row listing `code`, one per column.
    static QStringList rowTexts(CreditStagesView &view, const QString &code)
    {
        QStringList texts;
        const int row = rowOf(view, code);
        if (row < 0)
            return texts;
        const CreditCasesModel &model = tableOf(view)->model();
        for (int column = 0; column < model.columnCount(); ++column)
            texts << model.index(row, column).data().toString();
        return texts;
    }

    // Chooses `value` in the action menu of the row listing `code`.
    static bool choose(CreditStagesView &view, const QString &code, const QString &value)
    {
        // The action is found by its data, such as "advance" or "repay", not by its caption.
        // Triggering it does not open the menu. True means only that the action was set off; the
        // outcome is known after finish().
        const int row = rowOf(view, code);
        QToolButton *button = row < 0 ? nullptr : tableOf(view)->menuButton(row);
        if (!button || !button->menu())
            return false;
        for (QAction *action : button->menu()->actions()) {
            if (action->data().toString() == value) {
                action->trigger();
                return true;
            }
        }
        return false;
    }

    // Clicks the row's "Editar processo".
    static bool edit(CreditStagesView &view, const QString &code)
    {
        const int row = rowOf(view, code);
        // The button carries its row in its object name: the case in row 0 has "caseSecond0". Row
        // and button must therefore come from the same state of the table.
        auto *button = row < 0 ? nullptr
                               : tableOf(view)->findChild<QToolButton *>(u"caseSecond"_qs + QString::number(row));
        if (!button)
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    // Waits until every expected dialog has come and gone, and the screen's
    // reload has ended.
    bool finish()
    {
        // Both conditions are needed. The script may be used up while its last dialog is still
        // closing, and between two dialogs none is visible although more are expected. An expected
        // dialog that never comes makes the wait run out and gives false.
        if (!QTest::qWaitFor([&] { return script.service.pending() == 0 && !dialogShown(); }, workspaceWait))
            return false;
        // The view is asked for again, as the page may show another body by now. When that is no
        // credit view, as on the clients or payments page, there is no list to wait for.
        CreditStagesView *view = stages();
        return !view || settle(*view);
    }

    QString failures() const { return script.service.failures().join(u'\n'); }

    // The stage form of the row listing `code` ("Editar processo"), filled by
    // `steps` once it has read the process, then saved; what the result
    // dialog said, or why it never came.
    QString saveStageForm(CreditStagesView &view, const QString &code, std::vector<Step> steps)
    {
        // The wait goes in front and the click on save at the end, so callers pass only the steps
        // that fill in fields. Without the wait a step could read or set a field before the
        // process's terms have arrived.
        steps.insert(steps.begin(), waitUntilRead());
        steps.push_back(steps::click(u"stageFormSave"_qs));
        QString result;
        // Both dialogs are announced before the click that opens the first. A refused save also
        // ends in a result dialog, so its sentence is returned in the same way and the caller
        // tells the two apart.
        script.service.expect(u"stageForm"_qs, std::move(steps));
        script.service.expect(u"resultDialog"_qs, {noteResult(&result)});
        if (!edit(view, code) || !finish())
            return u"the form did not end: "_qs + failures();
        return result;
    }

    // "Estornar pagamento" on the payment's row of the payments page, with
    // `reason`; what the result dialog said, or why it never came.
    QString reversePayment(const QString &paymentId, const QString &reason)
    {
        if (!page || !openRoute(*page, u"payments"_qs))
            return u"the payments page did not open"_qs;
        auto *payments = qobject_cast<RecordsList *>(page->body());
        int row = -1;
        // The index found here is handed to runAction as the row. If the body is no records list,
        // `payments` is null, the loop does not run and row stays -1, so the method returns before
        // the pointer is used.
        for (int index = 0; payments && index < int(page->rows().size()); ++index) {
            if (readText(page->rows().at(index), "id") == paymentId)
                row = index;
        }
        if (row < 0)
            return u"the payment is not listed"_qs;
        QString result;
        script.service.expect(u"recordForm"_qs,
                              {steps::type(u"reasonInput"_qs, reason), steps::click(u"recordFormSubmit"_qs)});
        script.service.expect(u"resultDialog"_qs, {noteResult(&result)});
        // The action is awaited first and then the dialogs and the reload. Either one failing
        // gives the sentence with the script's failures in place of a result.
        if (!await(payments->runAction(u"reverse"_qs, row)).ok() || !finish())
            return u"the reversal did not end: "_qs + failures();
        return result;
    }

    // The order of these members matters. They are built from top to bottom, and `run` takes the
    // device, the dialog service and the file service, so they must come before it; they are also
    // destroyed after it.
    TestDevice device;
    DialogScript script;
    ScriptedFileService files;
    AppRun run;
    WorkspacePage *page = nullptr;
};

// What the tests need to know about the server's starting data. It is looked up for each test by
// code or name, because the ids belong to the server that the test was given.
struct Road
{
    QString managerToken;
    QString productId;
    QString productName;
    QString accountId;    // the demo institution's funded cash account
    QString emptyAccountId;
};

Road roadOf(ServerHarness &server)
{
    Road road;
    road.managerToken = server.signInAs(u"manager"_qs);
    const Json product =
        firstWhere(rowsOf(server.api("GET", u"/products?limit=100&offset=0"_qs, road.managerToken)), "code",
                   u"NEGOCIO-MENSAL"_qs);
    road.productId = textOf(product, "id");
    road.productName = textOf(product, "name");
    road.accountId = textOf(
        firstWhere(rowsOf(server.api("GET", u"/payment-accounts"_qs, road.managerToken)), "name", u"Caixa principal"_qs),
        "id");
    // No route opens an account yet: an empty one is written as the server
    // writes its own.
    const QString organizationId = textOf(server.api("GET", u"/me"_qs, road.managerToken).body, "organization_id");
    // The id is made here instead of being read back, so the test can choose the account on the
    // form and later find its balance by the same value.
    road.emptyAccountId = ServerHarness::newUuid();
    const QString now = server::utcNowText();
    // Both balances are 0 and the account is active, so what stops a disbursement from it is the
    // balance and not its state. Code and name carry a random suffix, which lets several tests add
    // such an account to one server.
    onServerDatabase(server, [&](server::Transaction &tx) {
        tx.exec(u"INSERT INTO accounts (id, organization_id, code, name, type, currency, opening_balance_cents, "
                "balance_cents, active, status, created_at, updated_at, version) "
                "VALUES (?, ?, ?, ?, 'Banco', 'MZN', 0, 0, TRUE, 'active', ?, ?, 1)"_qs,
                {road.emptyAccountId, organizationId, QString(u"BCO-"_qs + suffix()),
                 QString(u"Conta sem saldo "_qs + suffix()), now, now});
    });
    return road;
}

// The balance the screen shows for the loan `code` on "credit-status" is the
// server's.
bool showsServerBalance(Desk &desk, ServerHarness &server, const QString &token, const QString &loanId,
                        const QString &code, QString *why)
{
    CreditStagesView *view = desk.openStage(u"credit-status"_qs);
    if (!view) {
        *why = u"credit-status did not open"_qs;
        return false;
    }
    // The server's cents are turned into text by money() and looked for among the cells of the
    // row, so the check covers the formatting on screen too. `why` is filled in before the answer
    // is known and is of use only when it is false.
    const QString balance = money(Json(centsOf(loanOf(server, token, loanId), "balance_cents")));
    const QStringList texts = Desk::rowTexts(*view, code);
    *why = balance + u" not in: "_qs + texts.join(u" | "_qs);
    return texts.contains(balance);
}


// A request of a new client named `clientName`, made by the operator and
// moved by the server's own routes up to `stage`: "documentation",
// "analysis", "committee", "approved" (by the analyst) or "authorized" (then
// by the manager). Its record as the server lists it now.
Json requestAt(ServerHarness &server, const Road &road, const QString &clientName, const QString &stage,
               const QString &creatorRole = u"operator"_qs)
{
    CreditSeed seed(server);
    const QString clientId = seed.client(road.managerToken, clientName);
    // The request is for 2000000 cents, that is 20.000,00, over 6 months. The creator's role is a
    // parameter because one test needs the maker and the checker to be the same person.
    const JsonReply created =
        createRequest(server, server.signInAs(creatorRole), requestBody(clientId, road.productId, 2000000, 6));
    if (created.status != 201)
        return Json();
    const QString code = textOf(created.body, "code");
    const QString analyst = server.signInAs(u"analyst"_qs);
    // The position in this list is the number of steps to take. The loop starts at 1 since a new
    // request is already in documentation: "documentation" takes no step, "committee" takes two,
    // through the analysis.
    const QStringList order{u"documentation"_qs, u"analysis"_qs, u"committee"_qs, u"approved"_qs, u"authorized"_qs};
    for (int step = 1; step <= order.indexOf(stage); ++step) {
        // Read again at the start of each step, so that a move is sent with the version the
        // request has now and not the one from before the last step.
        const Json request = requestOf(server, road.managerToken, code);
        if (order.at(step) == u"committee") {
            // The committee step posts a financial analysis first, with the version it was read
            // at. The request is then fetched once more before the move, to carry what the server
            // holds after the analysis.
            Json analysis = Json::parse(R"({"incomeCents": 4500000, "expensesCents": 1500000, "obligationsCents": 0,
                                            "opinion": "favourable"})");
            analysis["version"] = request["version"];
            server.api("POST", u"/requests/"_qs + textOf(request, "id") + u"/financial-analysis"_qs, analyst, analysis,
                       ServerHarness::newUuid());
            moveStage(server, analyst, requestOf(server, road.managerToken, code), order.at(step));
        } else if (order.at(step) == u"authorized") {
            // Authorisation is no stage: the request stays "approved" and gets a mark of its own.
            // It is given with the manager's token, while the moves before it use the analyst's.
            authorize(server, road.managerToken, request, u"authorized"_qs);
        } else {
            moveStage(server, analyst, request, order.at(step), u"Conforme"_qs);
        }
    }
    // The answer comes from the server and not from the last reply, so it shows the stage really
    // reached.
    return requestOf(server, road.managerToken, code);
}

// A stage screen standing alone for a member whose workspace does not offer
// its route, over that member's own client stack, with the flows the
// workspace gives it.
struct LoneScreen
{
    LoneScreen(ServerHarness &server, const QString &role, const QString &route)
        : client(server, memberOf(server, role)),
          view(client.repository, route, role, dialogs)
    {
        // The flows are attached before the view is shown. They work with the scripted file
        // service, as those of a Desk do.
        view.setFlows(stageScreenFlows(view, files, [] { return Json::object(); }));
        view.resize(1440, 900);
        view.show();
    }

    static Member memberOf(ServerHarness &server, const QString &role)
    {
        Member member;
        // The id is fetched with the member's own token, so the token and the user it speaks for
        // belong together.
        member.token = server.signInAs(role);
        member.userId = textOf(server.api("GET", u"/me"_qs, member.token).body, "id");
        return member;
    }

    // The view is built last, over the repository of `client` and with `dialogs`, and destroyed
    // first. Placing it above them would have it use objects that do not exist yet.
    MemberClient client;
    ScriptedDialogService dialogs;
    ScriptedFileService files;
    CreditStagesView view;
};

// A loan disbursed by the manager from the funded account, for the stages
// that list loans; its code.
QString loanOfNewClient(ServerHarness &server, const Road &road, const QString &clientName)
{
    const Json request = requestAt(server, road, clientName, u"authorized"_qs);
    Json body = Json::object();
    body["accountId"] = road.accountId.toStdString();
    const JsonReply disbursed = server.api("POST", u"/requests/"_qs + textOf(request, "id") + u"/disburse"_qs,
                                           road.managerToken, body, ServerHarness::newUuid());
    // A status of 300 or more gives an empty text, which the caller's isEmpty check turns into a
    // failure.
    return disbursed.status < 300 ? textOf(requestOf(server, road.managerToken, textOf(request, "code")), "loan_id")
                                  : QString();
}

} // namespace

class CreditRoadEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows name the server backends. Qt Test runs the test once for each, and FETCH_SERVER
    // takes the matching server from the pool.
    void mainRoad_data() { addServerBackendRows(); }
    void mainRoad();
    void theCreatorMayNotApprove_data() { addServerBackendRows(); }
    void theCreatorMayNotApprove();
    void anAnalystMayNotAuthorise_data() { addServerBackendRows(); }
    void anAnalystMayNotAuthorise();
    void noDisbursementFromAnAccountWithoutBalance_data() { addServerBackendRows(); }
    void noDisbursementFromAnAccountWithoutBalance();
    // Pictures for the documentation, only when ORBALEND_CREDIT_SCREENSHOTS
    // names a folder.
    void creditScreenshots();

private:
    // Qt Test runs the slots on one object, so the pool lasts from the first test to the last.
    ServerPool m_pool;
};

// A client made and financed by the operator (the maker), analysed and
// approved by the analyst (the checker), authorised and disbursed by the
// manager, who saves its contract and debt acknowledgement and takes a
// repayment that only another manager may reverse: every step through the
// screens of each person's own application, the loan's balance on screen
// compared with the server's after every write.
void CreditRoadEndToEndTest::mainRoad()
{
    FETCH_SERVER(m_pool, server);
    const Road road = roadOf(server);
    QVERIFY(!road.productId.isEmpty() && !road.accountId.isEmpty());
    const QString clientName = u"Felismina Mabunda "_qs + suffix();
    // Set in the operator's block and used in the later ones. Each block owns its Desk, so one
    // person's application has closed before the next person signs in.
    QString code;

    // The operator: the client, then the request in the financing editor.
    {
        const DemoCredentials operatorUser = server.demoUser(u"operator"_qs);
        Desk desk(server, operatorUser.email, operatorUser.password);
        QVERIFY(desk.page);
        QVERIFY(await(desk.page->selectSubmodule(u"Indivíduos"_qs)).ok());
        QVERIFY(settled(*desk.page));
        QString created;
        desk.script.service.expect(u"recordForm"_qs, individualForm(clientName));
        desk.script.service.expect(u"resultDialog"_qs, {noteResult(&created)});
        QVERIFY(pressAdd(*desk.page));
        QVERIFY2(desk.finish(), qPrintable(desk.failures()));
        QVERIFY2(settled(*desk.page), "the clients page did not settle");
        QVERIFY2(desk.failures().isEmpty(), qPrintable(desk.failures()));
        QVERIFY2(created.startsWith(u"Operação confirmada"_qs), qPrintable(created));

        CreditStagesView *financing = desk.openStage(u"financing"_qs);
        QVERIFY(financing);
        QString saved;
        // The editor's script starts by tapping the client field, which brings up the picker. The
        // picker's own script is therefore queued before the click that opens the editor, although
        // it is written after the editor's.
        desk.script.service.expect(
            u"financingRequestEditor"_qs,
            {tap(u"financingClientInput"_qs), steps::choose(u"financingProductInput"_qs, road.productId),
             retype(u"financingAmountInput"_qs, u"25000"_qs), retype(u"financingTermInput"_qs, u"6"_qs),
             typeNotes(u"financingNotesInput"_qs, u"Compra de uma arca frigorífica"_qs),
             steps::click(u"financingSave"_qs)});
        // section(' ', 2) leaves out the first two words of the name and keeps the random suffix,
        // which only this client has.
        desk.script.service.expect(u"clientPicker"_qs, {pickOnly(u"clientPickerSearch"_qs, u"clientPickerList"_qs,
                                                                 clientName.section(u' ', 2))});
        desk.script.service.expect(u"resultDialog"_qs, {noteResult(&saved)});
        QTest::mouseClick(financing->findChild<QPushButton *>(u"stageMainAction"_qs), Qt::LeftButton);
        QVERIFY2(desk.finish(), qPrintable(desk.failures()));
        QVERIFY2(desk.failures().isEmpty(), qPrintable(desk.failures()));
        QCOMPARE(saved, u"Processo guardado: Processo confirmado pelo servidor."_qs);

        // Listed on the screen after its reload, as the server holds it.
        const std::vector<Json> listed = rowsOf(
            server.api("GET", u"/requests?limit=100&offset=0&q="_qs + clientName.section(u' ', 2), road.managerToken));
        QCOMPARE(listed.size(), size_t(1));
        const Json &request = listed.front();
        code = textOf(request, "code");
        QCOMPARE(textOf(request, "stage"), u"documentation"_qs);
        // The 25000 typed in the editor are whole meticais; the server holds them in cents, 25000
        // × 100.
        QCOMPARE(centsOf(request, "amount_cents"), qint64(2500000));
        QCOMPARE(centsOf(request, "months"), qint64(6));
        QCOMPARE(textOf(request, "product_id"), road.productId);
        QVERIFY(Desk::rowOf(*financing, code) >= 0);
        QVERIFY(Desk::rowTexts(*financing, code).contains(u"25.000,00 MT"_qs));
    }

    // The analyst's workspace has no financing page: a manager moves the
    // documented request on to the analysis.
    const DemoCredentials manager = server.demoUser(u"manager"_qs);
    {
        Desk desk(server, manager.email, manager.password);
        QVERIFY(desk.page);
        CreditStagesView *view = desk.openStage(u"financing"_qs);
        QVERIFY(view);
        QString advanced;
        desk.script.service.expect(u"resultDialog"_qs, {noteResult(&advanced)});
        QVERIFY(Desk::choose(*view, code, u"advance"_qs));
        QVERIFY2(desk.finish(), qPrintable(desk.failures()));
        QVERIFY2(desk.failures().isEmpty(), qPrintable(desk.failures()));
        QCOMPARE(advanced, u"Processo avançado: A próxima etapa já recebeu o processo."_qs);
        QCOMPARE(textOf(requestOf(server, road.managerToken, code), "stage"), u"analysis"_qs);
        // The case has moved on, so the reloaded financing list must no longer show it. The same
        // check follows the approval.
        QVERIFY(Desk::rowOf(*view, code) < 0);
    }

    // The analyst: the analysis with two guarantees, on to the committee,
    // and the committee's approval.
    {
        const DemoCredentials analyst = server.demoUser(u"analyst"_qs);
        Desk desk(server, analyst.email, analyst.password);
        QVERIFY(desk.page);
        CreditStagesView *view = nullptr;
        QString advanced;
        view = desk.openStage(u"financial-analysis"_qs);
        QVERIFY(view);
        QString income;
        // The first step reads the income before any field is touched, so it records what the form
        // filled in by itself. The fields of the second guarantee come after the click on
        // guaranteeAdd, and their names end in 2.
        const QString analysed = desk.saveStageForm(
            *view, code,
            {[&income](QDialog &dialog) { income = dialog.findChild<QLineEdit *>(u"incomeInput"_qs)->text(); },
             steps::choose(u"opinionInput"_qs, u"favourable"_qs), chooseText(u"guaranteeType1"_qs, u"Viatura"_qs),
             steps::type(u"guaranteeDescription1"_qs, u"Toyota Hiace 2016"_qs),
             steps::type(u"guaranteeValue1"_qs, u"450000"_qs),
             steps::type(u"guaranteeRegistration1"_qs, u"AFK-204-MC"_qs), steps::click(u"guaranteeAdd"_qs),
             steps::type(u"guaranteeDescription2"_qs, u"Arca frigorífica a adquirir"_qs),
             steps::type(u"guaranteeValue2"_qs, u"30000"_qs),
             steps::type(u"guaranteeOwner2"_qs, clientName),
             typeNotes(u"notesInput"_qs, u"Vendas diárias confirmadas no mercado."_qs)});
        QVERIFY2(desk.failures().isEmpty(), qPrintable(desk.failures()));
        QCOMPARE(income, u"25.000,00"_qs);   // the client's record, as typed at creation
        QCOMPARE(analysed, u"Registo guardado: Análise financeira confirmada pelo servidor."_qs);

        desk.script.service.expect(u"resultDialog"_qs, {noteResult(&advanced)});
        QVERIFY(Desk::choose(*view, code, u"advance"_qs));
        QVERIFY2(desk.finish(), qPrintable(desk.failures()));
        QCOMPARE(advanced, u"Processo avançado: A próxima etapa já recebeu o processo."_qs);
        QCOMPARE(textOf(requestOf(server, road.managerToken, code), "stage"), u"committee"_qs);

        view = desk.openStage(u"credit-approval"_qs);
        QVERIFY(view);
        QString approved;
        desk.script.service.expect(u"stageForm"_qs, {waitUntilRead(), steps::choose(u"decisionInput"_qs, u"approved"_qs),
                                                     typeNotes(u"conditionsInput"_qs, u"Aprovado em comité"_qs),
                                                     steps::click(u"stageFormSave"_qs)});
        desk.script.service.expect(u"resultDialog"_qs, {noteResult(&approved)});
        QVERIFY(Desk::edit(*view, code));
        QVERIFY2(desk.finish(), qPrintable(desk.failures()));
        QVERIFY2(desk.failures().isEmpty(), qPrintable(desk.failures()));
        QCOMPARE(approved, u"Registo guardado: Aprovar crédito confirmada pelo servidor."_qs);
        const Json request = requestOf(server, road.managerToken, code);
        QCOMPARE(textOf(request, "stage"), u"approved"_qs);
        // The conditions typed in the committee's form come back from the server as the reason of
        // the request.
        QCOMPARE(textOf(request, "reason"), u"Aprovado em comité"_qs);
        QVERIFY(Desk::rowOf(*view, code) < 0);   // reloaded: it left the committee's list
    }

    // The manager: authorisation, disbursement, the two composed documents
    // and a repayment.
    QString loanId;
    // The loan gets a code of its own, different in use from the request's: the status list and
    // the search for payments go by this one, the earlier stages by `code`.
    QString loanCode;
    QString paymentId;
    // Kept outside the block, because the other manager's reversal must bring the balance back to
    // exactly this amount.
    qint64 owedAtDisbursement = 0;
    {
        Desk desk(server, manager.email, manager.password);
        QVERIFY(desk.page);
        CreditStagesView *view = desk.openStage(u"credit-authorization"_qs);
        QVERIFY(view);
        QString authorised;
        desk.script.service.expect(u"stageForm"_qs, {waitUntilRead(), steps::choose(u"approvalInput"_qs, u"confirmed"_qs),
                                                     tap(u"authorizerInput"_qs),
                                                     typeNotes(u"notesInput"_qs, u"Documentação conferida"_qs),
                                                     steps::click(u"stageFormSave"_qs)});
        desk.script.service.expect(u"stageSelectorDialog"_qs,
                                   {[](QDialog &dialog) {
                                       auto *list = dialog.findChild<QListWidget *>(u"stageSelectorList"_qs);
                                       // The list of people may still be filling when the dialog
                                       // appears. The first one offered is enough, as the test
                                       // does not depend on who is named.
                                       QTRY_VERIFY_WITH_TIMEOUT(list->count() >= 1, workspaceWait);
                                       QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                                         list->visualItemRect(list->item(0)).center());
                                   }});
        desk.script.service.expect(u"resultDialog"_qs, {noteResult(&authorised)});
        QVERIFY(Desk::edit(*view, code));
        QVERIFY2(desk.finish(), qPrintable(desk.failures()));
        QVERIFY2(desk.failures().isEmpty(), qPrintable(desk.failures()));
        QCOMPARE(authorised, u"Registo guardado: Autorizar crédito confirmada pelo servidor."_qs);
        QCOMPARE(requestOf(server, road.managerToken, code)["authorized"], Json(true));

        view = desk.openStage(u"credit-disbursement"_qs);
        QVERIFY(view);
        QString amount;
        // The amount is read before the account is chosen, to show that the form proposes the
        // approved sum without anyone typing it.
        const QString disbursed = desk.saveStageForm(
            *view, code,
            {[&amount](QDialog &dialog) { amount = dialog.findChild<QLineEdit *>(u"amountInput"_qs)->text(); },
             steps::choose(u"accountInput"_qs, road.accountId)});
        QVERIFY2(desk.failures().isEmpty(), qPrintable(desk.failures()));
        QCOMPARE(amount, u"25.000,00"_qs);
        QCOMPARE(disbursed, u"Registo guardado: Desembolso confirmada pelo servidor."_qs);
        const Json request = requestOf(server, road.managerToken, code);
        QCOMPARE(textOf(request, "stage"), u"disbursed"_qs);
        loanId = textOf(request, "loan_id");
        QVERIFY(!loanId.isEmpty());
        const Json loan = loanOf(server, road.managerToken, loanId);
        loanCode = textOf(loan, "code");
        QCOMPARE(centsOf(loan, "amount_cents"), qint64(2500000));
        // Taken from the server right after the disbursement, before any payment can lower it.
        owedAtDisbursement = centsOf(loan, "balance_cents");
        QString why;
        QVERIFY2(showsServerBalance(desk, server, road.managerToken, loanId, loanCode, &why), qPrintable(why));

        // The contract and the debt acknowledgement, saved through the menu.
        view = desk.stages();
        // The folder and the files in it are deleted when this block ends, so the documents are
        // read within it.
        QTemporaryDir folder;
        const Json installments = server.api("GET", u"/loans/"_qs + loanId + u"/installments"_qs, road.managerToken).body;
        const std::vector<Json> plan = installments.is_object() ? readObjects(installments, "data") : readObjects(installments);
        // Six months paid monthly give six instalments. Without this check an empty plan would let
        // the loop over its rows pass without comparing a thing.
        QCOMPARE(plan.size(), size_t(6));
        for (const auto &[kind, file, title] :
             {std::tuple{u"contract"_qs, u"contrato.pdf"_qs, u"Contrato de crédito guardado"_qs},
              std::tuple{u"debt-confession"_qs, u"confissao.pdf"_qs, u"Confissão de dívida guardado"_qs}}) {
            const QString path = folder.filePath(file);
            // The path is handed to the scripted file service before the menu is used, since the
            // save question comes up while the action runs and no real file dialog is there to
            // answer it.
            desk.files.answerSave(path);
            QString saved;
            desk.script.service.expect(u"resultDialog"_qs, {noteResult(&saved)});
            QVERIFY(Desk::choose(*view, loanCode, kind));
            QVERIFY2(desk.finish(), qPrintable(desk.failures()));
            QVERIFY2(saved.startsWith(title + u": O documento de "_qs) && saved.contains(clientName, Qt::CaseInsensitive),
                     qPrintable(saved));
            QVERIFY2(QFile::exists(path), qPrintable(path));
            const QString text = pdfText(path);
            QVERIFY2(text.contains(clientName, Qt::CaseInsensitive), qPrintable(kind + u'\n' + text.left(2000)));
            QVERIFY2(text.contains(u"25.000,00 MT"_qs), qPrintable(kind + u'\n' + text.left(2000)));
            for (const Json &row : plan) {
                // The server writes dates as 2027-01-15 and the document shows them as 15/01/2027,
                // so they are converted before the search.
                const QString due = QDate::fromString(textOf(row, "due_date"), Qt::ISODate).toString(u"dd/MM/yyyy"_qs);
                // An instalment in the document is principal and interest together. Both are added
                // in cents and formatted once, so no rounding comes between the plan and the text.
                const QString instalment = money(Json(centsOf(row, "principal_cents") + centsOf(row, "interest_cents")));
                QVERIFY2(text.contains(due) && text.contains(instalment),
                         qPrintable(kind + u' ' + due + u' ' + instalment + u'\n' + text));
            }
        }
        // One suggested name for each document: each of the two saves asked for a file exactly
        // once.
        QVERIFY2(desk.files.suggestedNames().size() == 2, qPrintable(desk.files.suggestedNames().join(u' ')));

        // A repayment of the first instalment's worth.
        const qint64 before = centsOf(loanOf(server, road.managerToken, loanId), "balance_cents");
        QString repaid;
        // Tapping the account field opens the record picker, whose script follows. The 5000 typed
        // here are the 500000 cents checked below.
        desk.script.service.expect(u"recordForm"_qs,
                                   {tap(u"accountIdInput"_qs), retype(u"amountCentsInput"_qs, u"5000"_qs),
                                    steps::choose(u"methodInput"_qs, u"mpesa"_qs),
                                    steps::type(u"externalReferenceInput"_qs, u"MP-77120"_qs),
                                    steps::click(u"recordFormSubmit"_qs)});
        desk.script.service.expect(u"recordPicker"_qs, {pickLine(u"Caixa principal"_qs)});
        desk.script.service.expect(u"resultDialog"_qs, {noteResult(&repaid)});
        QVERIFY(Desk::choose(*desk.stages(), loanCode, u"repay"_qs));
        QVERIFY2(desk.finish(), qPrintable(desk.failures()));
        QVERIFY2(desk.failures().isEmpty(), qPrintable(desk.failures()));
        QCOMPARE(repaid, u"Reembolso registado: O recebimento foi confirmado e o saldo actualizado."_qs);
        // The payment is looked up by its loan, since its own id is not known until the server has
        // listed it.
        const Json payment = firstWhere(
            rowsOf(server.api("GET", u"/payments?limit=100&offset=0&q="_qs + loanCode, road.managerToken)), "loan_id",
            loanId);
        paymentId = textOf(payment, "id");
        QCOMPARE(centsOf(payment, "amount_cents"), qint64(500000));
        QCOMPARE(textOf(payment, "external_reference"), u"MP-77120"_qs);
        // The balance must fall by the amount paid and nothing else, compared with the balance
        // read just before the repayment.
        QCOMPARE(centsOf(loanOf(server, road.managerToken, loanId), "balance_cents"), before - 500000);
        QVERIFY2(showsServerBalance(desk, server, road.managerToken, loanId, loanCode, &why), qPrintable(why));

        // The manager who took it may not reverse it: refused, nothing changes.
        const QString refused = desk.reversePayment(paymentId, u"Valor em duplicado"_qs);
        QCOMPARE(refused, u"Operação não confirmada: duplo controlo: o estorno exige outra pessoa."_qs);
        // Still the balance after the repayment: the refused reversal must not have given anything
        // back.
        QCOMPARE(centsOf(loanOf(server, road.managerToken, loanId), "balance_cents"), before - 500000);
        QVERIFY2(showsServerBalance(desk, server, road.managerToken, loanId, loanCode, &why), qPrintable(why));
        QVERIFY2(desk.failures().isEmpty(), qPrintable(desk.failures()));
    }

    // Another manager reverses it; the loan owes again what it owed.
    {
        const QString password = u"palavra-de-teste-2"_qs;
        // The second person has the same role as the first, so a reversal that now succeeds shows
        // that the rule is about the person and not about the role.
        const QString email = inviteMember(server, road.managerToken, u"manager"_qs, u"Gestora de Controlo"_qs, password);
        QVERIFY(!email.isEmpty());
        Desk desk(server, email, password);
        QVERIFY(desk.page);
        const QString reversed = desk.reversePayment(paymentId, u"Valor em duplicado"_qs);
        QVERIFY2(desk.failures().isEmpty(), qPrintable(desk.failures()));
        QVERIFY2(reversed.startsWith(u"Operação confirmada"_qs), qPrintable(reversed));
        const Json payment = firstWhere(
            rowsOf(server.api("GET", u"/payments?limit=100&offset=0&q="_qs + loanCode, road.managerToken)), "id",
            paymentId);
        // The payment is kept and marked as reversed, not deleted, so it is still found by its id.
        QCOMPARE(textOf(payment, "status"), u"reversed"_qs);
        QCOMPARE(centsOf(loanOf(server, road.managerToken, loanId), "balance_cents"), owedAtDisbursement);
        QString why;
        QVERIFY2(showsServerBalance(desk, server, road.managerToken, loanId, loanCode, &why), qPrintable(why));
    }
}

// With self-approval off, the manager who made the request refuses to be
// its checker: the server's sentence, and the request stays in committee.
void CreditRoadEndToEndTest::theCreatorMayNotApprove()
{
    FETCH_SERVER(m_pool, server);
    const Road road = roadOf(server);
    // The manager makes this request and later tries to approve it. The record from before the
    // attempt is kept, so its version can be compared afterwards.
    const Json before = requestAt(server, road, u"Rosalina Chissano "_qs + suffix(), u"committee"_qs, u"manager"_qs);
    const QString code = textOf(before, "code");
    QVERIFY(!code.isEmpty());

    const DemoCredentials manager = server.demoUser(u"manager"_qs);
    Desk desk(server, manager.email, manager.password);
    QVERIFY(desk.page);
    CreditStagesView *view = desk.openStage(u"credit-approval"_qs);
    QVERIFY(view);
    const QString result = desk.saveStageForm(*view, code, {steps::choose(u"decisionInput"_qs, u"approved"_qs)});
    QVERIFY2(desk.failures().isEmpty(), qPrintable(desk.failures()));

    // The same move is sent straight to the server to get its own sentence, which the screen must
    // repeat after its prefix. It carries the version from before, which still holds because the
    // attempt through the screen changed nothing.
    const JsonReply direct = moveStage(server, road.managerToken, before, u"approved"_qs);
    QCOMPARE(direct.status, 403);
    QCOMPARE(direct.message(), u"maker-checker: o criador do pedido não o pode aprovar."_qs);
    QCOMPARE(result, u"Não foi possível guardar: "_qs + direct.message());
    const Json after = requestOf(server, road.managerToken, code);
    QCOMPARE(textOf(after, "stage"), u"committee"_qs);
    // An unchanged version shows that neither attempt wrote to the request, which the stage alone
    // would not prove.
    QCOMPARE(after["version"], before["version"]);
    QVERIFY(Desk::rowOf(*view, code) >= 0);
}

// The analyst's workspace has no authorisation page; a screen that offers
// it anyway meets the server's refusal, and the request stays unauthorised.
void CreditRoadEndToEndTest::anAnalystMayNotAuthorise()
{
    FETCH_SERVER(m_pool, server);
    const Road road = roadOf(server);
    const Json before = requestAt(server, road, u"Ilídio Macamo "_qs + suffix(), u"approved"_qs);
    const QString code = textOf(before, "code");
    QVERIFY(!code.isEmpty());

    // A Desk could not open this route for an analyst, so the view is built on its own over the
    // analyst's client. What is tested is the server's refusal, not the menu that hides the page.
    LoneScreen screen(server, u"analyst"_qs, u"credit-authorization"_qs);
    QVERIFY(Desk::settle(screen.view));
    QVERIFY(Desk::rowOf(screen.view, code) >= 0);
    QString result;
    screen.dialogs.expect(u"stageForm"_qs, {waitUntilRead(), steps::choose(u"approvalInput"_qs, u"confirmed"_qs),
                                            tap(u"authorizerInput"_qs), steps::click(u"stageFormSave"_qs)});
    screen.dialogs.expect(u"stageSelectorDialog"_qs,
                          {[](QDialog &dialog) {
                              auto *list = dialog.findChild<QListWidget *>(u"stageSelectorList"_qs);
                              QTRY_VERIFY_WITH_TIMEOUT(list->count() >= 1, workspaceWait);
                              QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                                list->visualItemRect(list->item(0)).center());
                          }});
    screen.dialogs.expect(u"resultDialog"_qs, {noteResult(&result)});
    QVERIFY(Desk::edit(screen.view, code));
    // The same condition as in finish(), written out because this screen has no Desk around it.
    QTRY_VERIFY_WITH_TIMEOUT(screen.dialogs.pending() == 0 && !dialogShown(), workspaceWait);
    QVERIFY2(screen.dialogs.failures().isEmpty(), qPrintable(screen.dialogs.failures().join(u'\n')));

    const JsonReply direct = authorize(server, server.signInAs(u"analyst"_qs), before, u"authorized"_qs);
    QCOMPARE(direct.status, 403);
    // A refusal of the role is told in the words the application gives every
    // refusal of a role.
    QCOMPARE(result, u"Não foi possível guardar: Não possui permissão para realizar esta operação."_qs);
    const Json after = requestOf(server, road.managerToken, code);
    QCOMPARE(textOf(after, "stage"), u"approved"_qs);
    QCOMPARE(after["version"], before["version"]);
    // Compared with true and not with false, so a record where the mark is absent or null passes
    // as unauthorised too.
    QVERIFY(after["authorized"] != Json(true));
}

// An account without the principal: the server's sentence, no loan, the
// request still approved and the account untouched.
void CreditRoadEndToEndTest::noDisbursementFromAnAccountWithoutBalance()
{
    FETCH_SERVER(m_pool, server);
    const Road road = roadOf(server);
    QVERIFY(!road.emptyAccountId.isEmpty());
    // The request is already authorised, so the lack of money is what remains to stop the
    // disbursement: 20.000,00 are asked of an account holding 0.
    const Json before = requestAt(server, road, u"Benedito Tembe "_qs + suffix(), u"authorized"_qs);
    const QString code = textOf(before, "code");
    QVERIFY(!code.isEmpty());

    const DemoCredentials manager = server.demoUser(u"manager"_qs);
    Desk desk(server, manager.email, manager.password);
    QVERIFY(desk.page);
    CreditStagesView *view = desk.openStage(u"credit-disbursement"_qs);
    QVERIFY(view);
    const QString result = desk.saveStageForm(*view, code, {steps::choose(u"accountInput"_qs, road.emptyAccountId)});
    QVERIFY2(desk.failures().isEmpty(), qPrintable(desk.failures()));

    QCOMPARE(result, u"Não foi possível guardar: Saldo insuficiente na conta de desembolso."_qs);
    const Json after = requestOf(server, road.managerToken, code);
    QCOMPARE(textOf(after, "stage"), u"approved"_qs);
    // A loan would leave its id on the request. An empty one, with the stage still "approved",
    // shows that the disbursement was not carried out in part.
    QVERIFY(textOf(after, "loan_id").isEmpty());
    const Json account =
        firstWhere(rowsOf(server.api("GET", u"/payment-accounts"_qs, road.managerToken)), "id", road.emptyAccountId);
    QCOMPARE(centsOf(account, "balance_cents"), qint64(0));
    QVERIFY(Desk::rowOf(*view, code) >= 0);
}

void CreditRoadEndToEndTest::creditScreenshots()
{
    const QString folderName = qEnvironmentVariable("ORBALEND_CREDIT_SCREENSHOTS");
    if (folderName.isEmpty())
        QSKIP("ORBALEND_CREDIT_SCREENSHOTS names no folder");
    QDir folder(folderName);
    // mkpath with "." creates the named folder itself when it is not there, along with its
    // parents.
    QVERIFY(folder.mkpath(u"."_qs));
    // Without a _data slot there is no backend row to fetch, so the server is taken from the pool
    // by name; one backend is enough for pictures.
    ServerHarness &server = m_pool.get(ServerBackend::Sqlite);
    QVERIFY2(server.isReady(), qPrintable(server.failure()));
    const Road road = roadOf(server);

    // Cases on every stage, under names a person would read.
    const std::vector<std::pair<QString, QString>> cases{
        {u"Amélia Nhaca"_qs, u"documentation"_qs}, {u"Jacinto Muianga"_qs, u"documentation"_qs},
        {u"Lurdes Mondlane"_qs, u"analysis"_qs},   {u"Fernando Cumbe"_qs, u"analysis"_qs},
        {u"Graça Sitoe"_qs, u"committee"_qs},      {u"Armando Bila"_qs, u"approved"_qs},
        {u"Teresa Macuácua"_qs, u"authorized"_qs},
    };
    QString analysisCode;
    for (const auto &[name, stage] : cases) {
        const Json request = requestAt(server, road, name, stage);
        QVERIFY2(!textOf(request, "code").isEmpty(), qPrintable(name));
        // Keeps the first case on the analysis stage, which is the one whose form is opened for a
        // picture at the end.
        if (stage == u"analysis" && analysisCode.isEmpty())
            analysisCode = textOf(request, "code");
    }
    // The status and restructuring screens list loans, not requests, so two requests are taken all
    // the way to disbursement.
    for (const QString &name : {u"Celeste Mavie"_qs, u"Horácio Zandamela"_qs})
        QVERIFY2(!loanOfNewClient(server, road, name).isEmpty(), qPrintable(name));

    const DemoCredentials manager = server.demoUser(u"manager"_qs);
    Desk desk(server, manager.email, manager.password);
    QVERIFY(desk.page);
    // A QVERIFY2 inside the lambda leaves only the lambda; a picture that cannot be saved marks
    // the test as failed while the rest goes on.
    const auto save = [&](const QPixmap &picture, const QString &name) {
        QVERIFY2(picture.save(folder.filePath(u"credit-"_qs + name + u".png"_qs)), qPrintable(name));
    };
    for (const QString &route : {u"financing"_qs, u"financial-analysis"_qs, u"credit-approval"_qs,
                                 u"credit-authorization"_qs, u"credit-disbursement"_qs, u"credit-status"_qs,
                                 u"credit-restructuring"_qs}) {
        CreditStagesView *view = desk.openStage(route);
        QVERIFY2(view, qPrintable(route));
        // An empty list would make a useless picture, so each route must show at least one case.
        QVERIFY2(!view->controller().cases().isEmpty(), qPrintable(route));
        QTest::qWait(400);   // the theme's repaint after the route change
        save(desk.run.root->grab(), route);
    }

    // The financing request editor, filled in, and the analysis form.
    CreditStagesView *view = desk.openStage(u"financing"_qs);
    QVERIFY(view);
    // The client field is left alone and the editor is cancelled, so nothing is written and no
    // result dialog has to be expected.
    desk.script.service.expect(
        u"financingRequestEditor"_qs,
        {steps::choose(u"financingProductInput"_qs, road.productId), retype(u"financingAmountInput"_qs, u"25000"_qs),
         retype(u"financingTermInput"_qs, u"6"_qs),
         typeNotes(u"financingNotesInput"_qs, u"Compra de uma arca frigorífica"_qs),
         [&](QDialog &dialog) {
             // Gives the dialog time to repaint with the typed values before it is grabbed.
             QTest::qWait(600);
             save(dialog.grab(), u"request-editor"_qs);
         },
         steps::click(u"financingCancel"_qs)});
    QTest::mouseClick(view->findChild<QPushButton *>(u"stageMainAction"_qs), Qt::LeftButton);
    QVERIFY2(desk.finish(), qPrintable(desk.failures()));

    view = desk.openStage(u"financial-analysis"_qs);
    QVERIFY(view);
    desk.script.service.expect(u"stageForm"_qs,
                               {waitUntilRead(), steps::choose(u"opinionInput"_qs, u"favourable"_qs),
                                chooseText(u"guaranteeType1"_qs, u"Viatura"_qs),
                                steps::type(u"guaranteeDescription1"_qs, u"Toyota Hiace 2016"_qs),
                                steps::type(u"guaranteeValue1"_qs, u"450000"_qs),
                                [&](QDialog &dialog) {
                                    QTest::qWait(600);
                                    save(dialog.grab(), u"stage-form-analysis"_qs);
                                },
                                steps::click(u"stageFormCancel"_qs)});
    // Opened by its code, since two cases stand on this stage. The form is cancelled after the
    // picture, which leaves the case as it was.
    QVERIFY(Desk::edit(*view, analysisCode));
    QVERIFY2(desk.finish(), qPrintable(desk.failures()));
    QVERIFY2(desk.failures().isEmpty(), qPrintable(desk.failures()));
}

// Widgets need a QApplication, so this test uses the full main and not the one without a GUI that
// the domain tests have.
QTEST_MAIN(CreditRoadEndToEndTest)
#include "credit_road_end_to_end_test.moc"
