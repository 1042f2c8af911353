/*
 * Drives the credit stage screens through their widgets against a real server and then reads the
 * server again to confirm what was written. Each test takes a server from the pool, seeds a
 * request up to a chosen stage, and mounts a view for a signed-in member. Dialog answers are
 * scripted before the action that opens the dialogs, because the flows run asynchronously and the
 * tests then wait for a recorded result, or for the script to run out. Version numbers tie it
 * together: the seeded version is compared with the stored one to show whether exactly one write,
 * or none, took place.
 */
#include "core/domain/formatters.h"
#include "core/domain/money.h"
#include "core/localization/user_messages.h"
#include "core/widgets/metric_tile.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/domain/credit_product.h"
#include "features/credit/presentation/stages/credit_cases_table.h"
#include "features/credit/presentation/stages/credit_detail_panel.h"
#include "features/credit/presentation/stages/credit_stage_list.h"
#include "features/credit/presentation/stages/credit_stages_view.h"
#include "features/credit/presentation/stages/credit_status_list.h"
#include "features/credit/presentation/stages/stage_screen_wiring.h"
#include "features/settings/domain/default_settings.h"
#include "server/resources/requests/credit_seed.h"
#include "server/resources/requests/member_client.h"

#include "support/scripted_dialog_service.h"
#include "support/scripted_file_service.h"
#include "support/server_pool.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUuid>

using namespace testing_support;
namespace steps = testing_support::dialog_steps;

namespace {

// One member's client stack and a stage screen over it, as the workspace
// mounts it.
struct MemberScreen
{
    // The sign-in decides what the server allows, while `role` is only what the view is told. The
    // two are separate parameters so that a test can make them disagree, as the refusal test does
    // with an operator's session and the role "manager".
    MemberScreen(ServerHarness &server, const DemoCredentials &member, const QString &route, const QString &role,
                 bool withFlows = false)
        : client(server, Member{server.signIn(member.email, member.password), member.email, QString()}),
          view(std::make_unique<CreditStagesView>(client.repository, route, role, dialogs))
    {
        // The flows reach the other screens, such as the request editor and the stage form. Only
        // the entry point test asks for them; the others run the view without setFlows.
        if (withFlows)
            view->setFlows(stageScreenFlows(*view, files, [] { return defaultSettings(); }));
        // The width matters: above 900 the detail panel opens over the list. The view must also be
        // shown, because the tests rely on isVisible(), which is false for children of a hidden
        // window.
        view->resize(1200, 900);
        view->show();
    }
    ~MemberScreen()
    {
        // The view goes first, while the client, dialogs and files are still alive, since it was
        // built on them. The members themselves are destroyed only after this body has ended,
        // including the wait.
        view.reset();
        // A dialog closed with the screen resumes its awaiting flow on a
        // later turn: let that happen while the dialog service still stands.
        QTest::qWait(20);
    }

    // Waits until the screen's controller holds a finished load.
    bool settle() const
    {
        // Both flags must be down, the first load and a later refresh alike. The condition is
        // tested before any waiting, so this returns true at once when no load is running, and
        // false if one is still running after 20 seconds.
        const CreditStagesController &controller = view->controller();
        return QTest::qWaitFor([&] { return !controller.loading() && !controller.refreshing(); }, 20000);
    }

    QStringList visibleCodes() const
    {
        // Reads the controller's filtered cases rather than the table, so it gives what search and
        // status filter let through, in the controller's order.
        QStringList codes;
        for (const CreditCase &creditCase : view->controller().visible())
            codes << creditCase.code;
        return codes;
    }

    CreditCasesTable *table() const
    {
        // The view holds two lists, and only the one for the current route is in use. The choice
        // is made on each call, so it stays right after setRoute.
        return view->route() == u"credit-status" ? view->statusList()->table() : view->stageList()->table();
    }

    int rowOf(const QString &code) const
    {
        // Looks the code up in the table's own model, because the result is used as a row of that
        // table. The number holds only until the next filter or reload, and -1 means the code is
        // not listed.
        const QList<CreditCase> &rows = table()->model().cases();
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row).code == code)
                return row;
        }
        return -1;
    }

    // Chooses `value` in the action menu of the row listing `code`.
    bool choose(const QString &code, const QString &value) const
    {
        // The action is triggered directly, without opening the menu, and is matched by its data
        // value rather than its visible text. False means that the row, its button, its menu or
        // the value was not found, so callers wrap it in QVERIFY.
        const int row = rowOf(code);
        QToolButton *button = row < 0 ? nullptr : table()->menuButton(row);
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

    // The order of these members is part of the design: they are constructed from top to bottom,
    // and the constructor hands client.repository and dialogs to the view. The view must therefore
    // stay last.
    MemberClient client;
    ScriptedDialogService dialogs;
    ScriptedFileService files;
    std::unique_ptr<CreditStagesView> view;
};

// A default-constructed value, with an empty id, is how seedRequest reports failure, so tests
// check the id before going on.
struct Seeded
{
    QString id;
    QString code;
    // The version after the last seeding move. Tests send it with direct writes and expect the
    // stored version to be this plus one after a single accepted change.
    qint64 version = 0;
};

// A request for a new client named `clientName`, made by the operator and
// moved on up to `stage` (documentation, analysis, committee or approved).
Seeded seedRequest(ServerHarness &server, CreditSeed &seed, const QString &productId, const QString &clientName,
                   const char *stage)
{
    // The client is created under the manager's session, while the request itself is posted by the
    // operator a few lines below.
    const QString manager = server.signInAs(QStringLiteral("manager"));
    const QString clientId = seed.client(manager, clientName);
    Json body = Json::object();
    body["clientId"] = clientId.toStdString();
    body["productId"] = productId.toStdString();
    // These two values reappear in the detail panel checks: 150050 cents as "1.500,50 MT" and 12
    // as "12 meses".
    body["amountCents"] = 150050;
    body["months"] = 12;
    JsonReply reply = server.api("POST", QStringLiteral("/requests"), server.signInAs(QStringLiteral("operator")), body,
                                 ServerHarness::newUuid());
    if (reply.status != 201)
        return {};
    Json request = reply.body;
    // The analyst takes it into analysis and approves it, the manager sends it
    // to the committee: the manager may then disburse what another approved.
    const QStringList path{QStringLiteral("analysis"), QStringLiteral("committee"), QStringLiteral("approved")};
    // Walks the stages in order and stops once the wanted one is reached. For "committee" it moves
    // to analysis, then to committee, and leaves before "approved"; for "documentation" it leaves
    // before the first move.
    for (const QString &next : path) {
        if (std::string(stage) == "documentation")
            break;
        // The version comes from the latest reply, not from the created request, because each
        // accepted move raises it and the server refuses an outdated one with 409.
        Json move{{"stage", next.toStdString()}, {"version", request["version"]}};
        const QString mover = next == u"committee" ? QStringLiteral("manager") : QStringLiteral("analyst");
        reply = server.api("PATCH", QStringLiteral("/requests/") + QString::fromStdString(request["id"].get<std::string>())
                                        + QStringLiteral("/stage"),
                           server.signInAs(mover), move, ServerHarness::newUuid());
        if (reply.status != 200) {
            // The server's answer is logged because the caller sees only an empty id, which by
            // itself would not tell which move failed or why.
            qWarning("move to %s refused: %d %s", qPrintable(next), reply.status, reply.raw.constData());
            return {};
        }
        request = reply.body;
        if (next == QLatin1String(stage))
            break;
    }
    return {QString::fromStdString(request["id"].get<std::string>()),
            QString::fromStdString(request["code"].get<std::string>()), request["version"].get<qint64>()};
}

// The request as the server holds it now, read from its list.
Json storedRequest(ServerHarness &server, const Seeded &request)
{
    // The code narrows the list on the server, but the row is then picked by id, so another row
    // matching the same search text cannot be taken for it. If none matches, the result is an
    // empty object.
    const Json rows = server.api("GET", QStringLiteral("/requests?limit=100&offset=0&q=") + request.code,
                                 server.signInAs(QStringLiteral("manager")))
                          .body;
    // Accepts both answer shapes, a bare array or an object with the rows under "data". The
    // contains() test has to come first, because indexing a const JSON object with a missing key
    // is not allowed.
    const Json &list = rows.is_object() && rows.contains("data") ? rows["data"] : rows;
    for (const Json &row : list) {
        if (row.value("id", std::string()) == request.id.toStdString())
            return row;
    }
    return Json::object();
}

// The first payment account of the institution (the demo's cash account).
QString paymentAccount(ServerHarness &server)
{
    const Json answer = server.api("GET", QStringLiteral("/payment-accounts"), server.signInAs(QStringLiteral("manager"))).body;
    const Json &list = answer.is_object() && answer.contains("data") ? answer["data"] : answer;
    // An empty or unexpected answer gives an empty string instead of an out-of-range access to the
    // first element.
    return list.is_array() && !list.empty() ? QString::fromStdString(list[0].value("id", std::string())) : QString();
}

// The loan of an approved request, disbursed by the manager; its id.
QString disburse(ServerHarness &server, const Seeded &request)
{
    Json body{{"accountId", paymentAccount(server).toStdString()}};
    const JsonReply reply = server.api("POST", QStringLiteral("/requests/") + request.id + QStringLiteral("/disburse"),
                                       server.signInAs(QStringLiteral("manager")), body, ServerHarness::newUuid());
    // Either success status is accepted. Any other is logged and gives an empty id, which the
    // tests check before they open the screen.
    if (reply.status != 200 && reply.status != 201) {
        qWarning("disbursement refused: %d %s", reply.status, reply.raw.constData());
        return {};
    }
    // The loan's id is taken from "loan_id" when the answer has it and from "id" otherwise. A
    // value that is not a string counts as a failure and gives an empty id.
    const Json &answer = reply.body.contains("loan_id") ? reply.body["loan_id"] : reply.body["id"];
    return answer.is_string() ? QString::fromStdString(answer.get<std::string>()) : QString();
}

Json storedLoan(ServerHarness &server, const QString &loanId)
{
    // Takes only the "loan" object out of the larger answer. When it is absent the result is an
    // empty object, so the value() calls on it fall back to their defaults.
    return server.api("GET", QStringLiteral("/loans/") + loanId + QStringLiteral("/360"),
                      server.signInAs(QStringLiteral("manager")))
        .body.value("loan", Json::object());
}

// Notes the result dialog's title and message, then closes it.
ScriptedDialogService::Step noteResult(QStringList &results)
{
    // The list is captured by reference, so it must still exist when the dialog opens. The entry
    // is added before the close click, and its arrival is the signal the tests wait for.
    return [&results](QDialog &dialog) {
        const auto *title = dialog.findChild<QLabel *>(QStringLiteral("resultTitleLabel"));
        const auto *message = dialog.findChild<QLabel *>(QStringLiteral("resultMessageLabel"));
        // A missing label adds an empty text rather than dereferencing null, so the comparison in
        // the test fails with a readable value instead of a crash.
        results << (title ? title->text() : QString()) + QStringLiteral(": ") + (message ? message->text() : QString());
        steps::click(QStringLiteral("resultCloseButton"))(dialog);
    };
}

QString suffix()
{
    // Six hexadecimal digits of a fresh UUID, which set this run's client names apart from others
    // on the same server. They are upper case, so a search typed in lower case also proves that
    // case is ignored.
    return QUuid::createUuid().toString(QUuid::Id128).left(6).toUpper();
}

} // namespace

class CreditStagesServerTest : public QObject
{
    Q_OBJECT

private slots:
    // Every test takes its rows from the same helper, so all of them run against the same set of
    // backends. FETCH_SERVER then picks the server for the current row.
    void listSearchFilterAndSelect_data() { addServerBackendRows(); }
    void listSearchFilterAndSelect();
    void archiveWritesOnceAndReloads_data() { addServerBackendRows(); }
    void archiveWritesOnceAndReloads();
    void sendBackWritesOnceAndReloads_data() { addServerBackendRows(); }
    void sendBackWritesOnceAndReloads();
    void refusalsShowTheServersSentence_data() { addServerBackendRows(); }
    void refusalsShowTheServersSentence();
    void creditStatusListAndCancellation_data() { addServerBackendRows(); }
    void creditStatusListAndCancellation();
    void repaymentThroughTheMenu_data() { addServerBackendRows(); }
    void repaymentThroughTheMenu();
    void entryPointsOpenTheOtherScreens_data() { addServerBackendRows(); }
    void entryPointsOpenTheOtherScreens();

private:
    // Held by the test object rather than by a single test, so the pool lives through all tests
    // and rows.
    ServerPool m_servers;
};

// Follows one screen through a whole visit: load, search, status filter, clearing, selection, a
// narrower window and a change of route. The steps share the same view, so each one depends on the
// state the one before has left.
void CreditStagesServerTest::listSearchFilterAndSelect()
{
    FETCH_SERVER(m_servers, server);
    CreditSeed seed(server);
    const QString productId = seed.product(server.signInAs(QStringLiteral("manager")));
    QVERIFY(!productId.isEmpty());
    const QString tag = suffix();
    const Seeded shop = seedRequest(server, seed, productId, QStringLiteral("Loja Central ") + tag, "documentation");
    const Seeded ana = seedRequest(server, seed, productId, QStringLiteral("Ana Mussa ") + tag, "documentation");
    const Seeded analysed = seedRequest(server, seed, productId, QStringLiteral("Rui Langa ") + tag, "analysis");
    // Checked together before the screen opens, so that a failed seed is reported here and not as
    // a case missing from the list.
    QVERIFY(!shop.id.isEmpty() && !ana.id.isEmpty() && !analysed.id.isEmpty());

    MemberScreen screen(server, server.demoUser(QStringLiteral("manager")), QStringLiteral("financing"),
                        QStringLiteral("manager"));
    QVERIFY(screen.settle());
    CreditStagesView &view = *screen.view;
    CreditStageList &list = *view.stageList();
    QVERIFY(list.isVisible());
    QVERIFY(screen.visibleCodes().contains(shop.code));
    QVERIFY(screen.visibleCodes().contains(ana.code));
    // The analysis request belongs to the next stage's page.
    QVERIFY(!screen.visibleCodes().contains(analysed.code));
    // The expected count comes from the controller, not from a fixed number, because the server
    // may hold cases beyond the ones seeded here.
    QCOMPARE(view.findChild<MetricTile *>(QStringLiteral("kpiCount"))->value(),
             QString::number(view.controller().cases().size()));

    // Search by client name, any case, then by code.
    QTest::keyClicks(list.search(), QStringLiteral("loja central ") + tag.toLower());
    // Compares the full list, so the search must both find the seeded case and hide every other
    // one on the page.
    QCOMPARE(screen.visibleCodes(), QStringList{shop.code});
    QCOMPARE(list.findChild<QLabel *>(QStringLiteral("stageCount"))->text(), QStringLiteral("1 registos"));
    QCOMPARE(list.table()->model().rowCount(), 1);
    // keyClicks adds to what the field already holds, so without clearing it the code would be
    // typed after the client name and match nothing.
    list.search()->clear();
    QTest::keyClicks(list.search(), ana.code.toLower());
    QCOMPARE(screen.visibleCodes(), QStringList{ana.code});

    // A status the stage's documentation cases never carry empties the list.
    QComboBox *status = list.statusFilter();
    QCOMPARE(status->count(), 5);
    status->setCurrentIndex(status->findText(QStringLiteral("Em análise")));
    // Setting the index from code does not emit activated(), which Qt reserves for a choice made
    // by the user. It is emitted by hand so that the filter is applied as if someone had picked
    // the entry.
    emit status->activated(status->currentIndex());
    QVERIFY(screen.visibleCodes().isEmpty());
    QVERIFY(list.findChild<QLabel *>(QStringLiteral("stageEmpty"))->isVisible());
    QVERIFY(!list.table()->isVisible());
    QCOMPARE(list.findChild<QLabel *>(QStringLiteral("stageCount"))->text(), QStringLiteral("0 registos"));

    QTest::mouseClick(list.findChild<QPushButton *>(QStringLiteral("stageClearFilters")), Qt::LeftButton);
    QCOMPARE(list.search()->text(), QString());
    QCOMPARE(status->currentText(), QStringLiteral("Todos"));
    QCOMPARE(view.controller().statusFilter(), QStringLiteral("Todos"));
    QVERIFY(screen.visibleCodes().contains(shop.code));

    // Selecting a row opens the detail panel above the list on a wide screen.
    const int row = screen.rowOf(shop.code);
    QVERIFY(row >= 0);
    QTableView *table = list.table()->view();
    const QModelIndex cell = list.table()->model().index(row, 1);
    // visualRect() of a row scrolled out of view lies outside the viewport, and the click would
    // miss it. Scrolling first makes the computed centre a point that can be clicked.
    table->scrollTo(cell);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    CreditDetailPanel *panel = view.detailPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(view.placement(), DetailPlacement::aboveList);
    QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("detailTitle"))->text(),
             QStringLiteral("Detalhe do processo ") + shop.code);
    // The panel's values are read by position: 0 is the client, 2 the amount and 3 the term.
    // value() returns an empty string for a missing position, so a short list fails the comparison
    // and does not crash.
    QCOMPARE(panel->values().value(0), QStringLiteral("Loja Central ") + tag);
    QCOMPARE(panel->values().value(2), QStringLiteral("1.500,50 MT"));
    QCOMPARE(panel->values().value(3), QStringLiteral("12 meses"));
    QVERIFY(panel->findChild<QPushButton *>(QStringLiteral("detailAdvance"))->isVisible());
    // Documentation comes first in the seeded path, so there is a button to advance but none to
    // send back. The third button belongs to loans and stays hidden for a request.
    QVERIFY(!panel->findChild<QPushButton *>(QStringLiteral("detailBack"))->isVisible());
    QVERIFY(!panel->findChild<QPushButton *>(QStringLiteral("detailMalparado"))->isVisible());
    QCOMPARE(list.table()->model().data(list.table()->model().index(row, 0), CreditCasesModel::MarkedRole), QVariant(true));

    // Narrower than 900 the panel moves below the list; the screen stays.
    view.resize(700, 900);
    // The placement is polled because the view may react to the resize only in a later turn of the
    // event loop.
    QTRY_COMPARE(view.placement(), DetailPlacement::belowList);
    QVERIFY(panel->isVisible());

    // Another credit route on the same screen: filters cleared, the new
    // stage's header at once and its cases after the reload.
    QTest::keyClicks(list.search(), QStringLiteral("rui"));
    view.setRoute(QStringLiteral("financial-analysis"));
    // These checks stand before settle() on purpose: the cleared search, the title and the
    // filter's entries must change at once, without waiting for the new stage's cases.
    QCOMPARE(list.search()->text(), QString());
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("stageTitle"))->text(), QStringLiteral("Análise financeira"));
    QCOMPARE(status->itemText(2), QStringLiteral("Em revisão"));
    QVERIFY(screen.settle());
    QVERIFY(screen.visibleCodes().contains(analysed.code));
    QVERIFY(!screen.visibleCodes().contains(shop.code));
    // The selected request is not on this page: the panel closes.
    QVERIFY(!panel->isVisible());
    QVERIFY2(screen.dialogs.failures().isEmpty(), qPrintable(screen.dialogs.failures().join(u'\n')));
}

// Archives a request from its row menu. The reason dialog is refused once and then accepted, after
// which the server's copy and the reloaded screen are both checked.
void CreditStagesServerTest::archiveWritesOnceAndReloads()
{
    FETCH_SERVER(m_servers, server);
    CreditSeed seed(server);
    const QString productId = seed.product(server.signInAs(QStringLiteral("manager")));
    const Seeded request = seedRequest(server, seed, productId, QStringLiteral("Zito Cossa ") + suffix(), "documentation");
    QVERIFY(!request.id.isEmpty());

    MemberScreen screen(server, server.demoUser(QStringLiteral("analyst")), QStringLiteral("financing"),
                        QStringLiteral("analyst"));
    QVERIFY(screen.settle());
    screen.view->setSearch(request.code);
    QCOMPARE(screen.visibleCodes(), QStringList{request.code});

    QStringList results;
    QString refusal;
    // Scripted before the menu choice, since choosing is what opens the dialog. The first confirm
    // comes before anything has been typed, the next step keeps the error text and enters a
    // reason, and the second confirm sends it.
    screen.dialogs.expect(QStringLiteral("archiveReasonDialog"),
                          {steps::click(QStringLiteral("archiveConfirm")),
                           [&refusal](QDialog &dialog) {
                               // Two letters are refused and keep the dialog open.
                               refusal = dialog.findChild<QLabel *>(QStringLiteral("archiveReasonError"))->text();
                               dialog.findChild<QPlainTextEdit *>(QStringLiteral("archiveReasonInput"))
                                   ->setPlainText(QStringLiteral("  Cliente desistiu  "));
                           },
                           steps::click(QStringLiteral("archiveConfirm"))});
    screen.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(results)});
    QVERIFY(screen.choose(request.code, QStringLiteral("archive")));
    // The menu choice returns before the flow has finished. The result entry shows that the write
    // was answered, and the settle() that follows covers the reload.
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 20000);
    QVERIFY(screen.settle());
    QVERIFY2(screen.dialogs.failures().isEmpty(), qPrintable(screen.dialogs.failures().join(u'\n')));
    QCOMPARE(refusal, QStringLiteral("Indique o motivo do arquivamento."));
    QCOMPARE(results, QStringList{QStringLiteral("Processo arquivado: O processo foi removido das filas operacionais.")});

    // One write: the request moved once, with the trimmed reason.
    const Json stored = storedRequest(server, request);
    QCOMPARE(QString::fromStdString(stored["stage"].get<std::string>()), QStringLiteral("archived"));
    // Each accepted write raises the version by one, so a request that had been written twice
    // would stand at plus two here.
    QCOMPARE(stored["version"].get<qint64>(), request.version + 1);
    QCOMPARE(QString::fromStdString(stored["reason"].get<std::string>()), QStringLiteral("Cliente desistiu"));
    // The screen reloaded into the server's state, unfiltered.
    QCOMPARE(screen.view->controller().search(), QString());
    // The search was cleared by the reload, so the absence is meaningful: the case is missing from
    // the whole page and not merely filtered out.
    QVERIFY(!screen.visibleCodes().contains(request.code));
}

// Returns a request from analysis to documentation with the button of the detail panel, so the
// case must be open before the button can be pressed.
void CreditStagesServerTest::sendBackWritesOnceAndReloads()
{
    FETCH_SERVER(m_servers, server);
    CreditSeed seed(server);
    const QString productId = seed.product(server.signInAs(QStringLiteral("manager")));
    const Seeded request = seedRequest(server, seed, productId, QStringLiteral("Marta Sitoe ") + suffix(), "analysis");
    QVERIFY(!request.id.isEmpty());

    MemberScreen screen(server, server.demoUser(QStringLiteral("manager")), QStringLiteral("financial-analysis"),
                        QStringLiteral("manager"));
    QVERIFY(screen.settle());
    QVERIFY(screen.visibleCodes().contains(request.code));
    const int row = screen.rowOf(request.code);
    // Emits the signal the table gives for opening a row instead of clicking it, so the panel
    // opens whether or not the row is in view.
    emit screen.view->stageList()->table()->openRequested(row);
    auto *back = screen.view->detailPanel()->findChild<QPushButton *>(QStringLiteral("detailBack"));
    QVERIFY(back->isVisible());

    QStringList results;
    screen.dialogs.expect(QStringLiteral("recordForm"),
                          {steps::type(QStringLiteral("reasonInput"), QStringLiteral("Falta o comprovativo de renda")),
                           steps::click(QStringLiteral("recordFormSubmit"))});
    screen.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(results)});
    QTest::mouseClick(back, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 20000);
    QVERIFY(screen.settle());
    QVERIFY2(screen.dialogs.failures().isEmpty(), qPrintable(screen.dialogs.failures().join(u'\n')));
    QCOMPARE(results, QStringList{QStringLiteral("Processo devolvido: O processo voltou para Documentação.")});

    const Json stored = storedRequest(server, request);
    QCOMPARE(QString::fromStdString(stored["stage"].get<std::string>()), QStringLiteral("documentation"));
    // One step above the seeded version means that the form, the button and the result dialog
    // together led to a single write.
    QCOMPARE(stored["version"].get<qint64>(), request.version + 1);
    QVERIFY(!screen.visibleCodes().contains(request.code));
    // The case left the page, so its panel closed.
    QVERIFY(!screen.view->detailPanel()->isVisible());
}

// Covers two kinds of refusal, a missing permission (403) and an outdated version (409). In both,
// the same request is sent to the server directly, and its answer gives the sentence the dialog
// should have shown.
void CreditStagesServerTest::refusalsShowTheServersSentence()
{
    FETCH_SERVER(m_servers, server);
    CreditSeed seed(server);
    const QString productId = seed.product(server.signInAs(QStringLiteral("manager")));
    const Seeded request = seedRequest(server, seed, productId, QStringLiteral("Paulo Nhantumbo ") + suffix(),
                                       "documentation");
    QVERIFY(!request.id.isEmpty());

    // A screen that still believes its member a manager, while the server
    // knows an operator: the archive is refused by the server.
    {
        // The block ends this screen before the second one is opened. The view offers the archive
        // action because it was told "manager", so the refusal has to come from the server.
        MemberScreen screen(server, server.demoUser(QStringLiteral("operator")), QStringLiteral("financing"),
                            QStringLiteral("manager"));
        QVERIFY(screen.settle());
        QVERIFY(screen.visibleCodes().contains(request.code));
        QStringList results;
        screen.dialogs.expect(QStringLiteral("archiveReasonDialog"),
                              {[](QDialog &dialog) {
                                   dialog.findChild<QPlainTextEdit *>(QStringLiteral("archiveReasonInput"))
                                       ->setPlainText(QStringLiteral("Pedido duplicado"));
                               },
                               steps::click(QStringLiteral("archiveConfirm"))});
        screen.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(results)});
        QVERIFY(screen.choose(request.code, QStringLiteral("archive")));
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 20000);
        QVERIFY2(screen.dialogs.failures().isEmpty(), qPrintable(screen.dialogs.failures().join(u'\n')));

        Json body{{"reason", "Pedido duplicado"}, {"version", request.version}};
        // Repeating the refused call is harmless, because it changes nothing, and it avoids
        // copying the server's wording into the test. userMessage() turns its message and status
        // into the text expected in the dialog.
        const JsonReply direct =
            server.api("POST", QStringLiteral("/requests/") + request.id + QStringLiteral("/archive"),
                       server.signInAs(QStringLiteral("operator")), body, ServerHarness::newUuid());
        QCOMPARE(direct.status, 403);
        // The refusal in the words the client stack gives every such answer.
        QCOMPARE(results,
                 QStringList{QStringLiteral("Não foi possível arquivar: ") + userMessage(Json(direct.message().toStdString()), direct.status)});
        const Json stored = storedRequest(server, request);
        QCOMPARE(QString::fromStdString(stored["stage"].get<std::string>()), QStringLiteral("documentation"));
        // The version is untouched after both attempts, the one through the screen and the direct
        // one.
        QCOMPARE(stored["version"].get<qint64>(), request.version);
    }

    // A version that moved on since the list was read: the advance is refused
    // and the screen stays as it was.
    MemberScreen screen(server, server.demoUser(QStringLiteral("manager")), QStringLiteral("financing"),
                        QStringLiteral("manager"));
    QVERIFY(screen.settle());
    QVERIFY(screen.visibleCodes().contains(request.code));
    Json edit{{"stage", "documentation"}, {"reason", "Montante revisto"}, {"version", request.version}};
    // Writes behind the screen's back: the stage stays "documentation", but the version rises by
    // one. The screen still holds the version it loaded, which makes its next write outdated.
    JsonReply moved = server.api("PATCH", QStringLiteral("/requests/") + request.id + QStringLiteral("/stage"),
                                 server.signInAs(QStringLiteral("operator")), edit, ServerHarness::newUuid());
    QCOMPARE(moved.status, 200);

    QStringList results;
    screen.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(results)});
    // No form is scripted before the result dialog, because advancing from the menu goes straight
    // to the write.
    QVERIFY(screen.choose(request.code, QStringLiteral("advance")));
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 20000);
    QVERIFY2(screen.dialogs.failures().isEmpty(), qPrintable(screen.dialogs.failures().join(u'\n')));

    // Sends the move with the seeded version, which is the one the screen still holds. Its 409
    // supplies the message for the comparison below.
    Json stale{{"stage", "analysis"},
               {"reason", "Processo avançado pela operação financiamento."},
               {"version", request.version}};
    const JsonReply direct = server.api("PATCH", QStringLiteral("/requests/") + request.id + QStringLiteral("/stage"),
                                        server.signInAs(QStringLiteral("manager")), stale, ServerHarness::newUuid());
    QCOMPARE(direct.status, 409);
    QCOMPARE(results,
             QStringList{QStringLiteral("Não foi possível actualizar: ") + userMessage(Json(direct.message().toStdString()), direct.status)});
    const Json stored = storedRequest(server, request);
    QCOMPARE(QString::fromStdString(stored["stage"].get<std::string>()), QStringLiteral("documentation"));
    // The single step comes from the operator's edit above; neither attempt to advance has added
    // another.
    QCOMPARE(stored["version"].get<qint64>(), request.version + 1);
    // No reload after a refused write: the case is still listed as read.
    QCOMPARE(screen.view->controller().cases().size() > 0, true);
    QVERIFY(screen.visibleCodes().contains(request.code));
}

// Works on a disbursed loan instead of a request, on the route with its own list. It checks what
// the row displays, the filter, an action refused from the panel, and finally the cancellation
// with its confirmation.
void CreditStagesServerTest::creditStatusListAndCancellation()
{
    FETCH_SERVER(m_servers, server);
    CreditSeed seed(server);
    const QString productId = seed.product(server.signInAs(QStringLiteral("manager")));
    const QString tag = suffix();
    const Seeded request = seedRequest(server, seed, productId, QStringLiteral("Celeste Matola ") + tag, "approved");
    QVERIFY(!request.id.isEmpty());
    const QString loanId = disburse(server, request);
    QVERIFY(!loanId.isEmpty());
    // Read before the screen opens, because the balance, the version and the dates are later
    // compared with their state before the cancellation.
    const Json disbursed = storedLoan(server, loanId);
    const qint64 loanVersion = disbursed.value("version", qint64(0));
    // A loan is shown by what is still owed: principal and interest.
    const QString balance = Money(disbursed.value("balance_cents", qint64(0))).toString();
    // Guards the later checks: with a zero balance, the amount in the row and in the warning would
    // prove little.
    QVERIFY(balance != QStringLiteral("0,00 MT"));

    MemberScreen screen(server, server.demoUser(QStringLiteral("manager")), QStringLiteral("credit-status"),
                        QStringLiteral("manager"));
    QVERIFY(screen.settle());
    CreditStatusList &list = *screen.view->statusList();
    QVERIFY(list.isVisible());
    QVERIFY(!screen.view->stageList()->isVisible());
    QTest::keyClicks(list.search(), tag.toLower());
    QCOMPARE(screen.view->controller().visible().size(), 1);
    // A copy, not a reference, since the filter changes and the reload replace the controller's
    // cases while the old code, client name and credit line are still needed below.
    const CreditCase loan = screen.view->controller().visible().first();
    QCOMPARE(loan.statusLabel, QStringLiteral("Vigente"));
    // Each loan shows its own frequency and applied rate, and a readable date.
    const QString expectedLine = paymentFrequencyLabel(QString::fromStdString(disbursed.value("payment_frequency", std::string())))
                                 + QStringLiteral(" · ");
    const QString line = list.table()->model().data(list.table()->model().index(0, 3)).toString();
    // Only the start is checked against the server's payment frequency, with the row's text
    // printed on failure. The next comparison then ties the full text to the case's own credit
    // line.
    QVERIFY2(line.startsWith(expectedLine), qPrintable(line));
    QCOMPARE(line, loan.creditLine);
    QCOMPARE(list.table()->model().data(list.table()->model().index(0, 4)).toString(),
             readableDate(QString::fromStdString(disbursed.value("updated_at", std::string())), true));
    QCOMPARE(list.table()->model().data(list.table()->model().index(0, 1)).toString(), balance);

    // "Liquidado" hides the current loan; "Limpar" brings everything back.
    QComboBox *status = list.statusFilter();
    QCOMPARE(status->count(), 6);
    status->setCurrentIndex(status->findText(QStringLiteral("Liquidado")));
    emit status->activated(status->currentIndex());
    QVERIFY(screen.view->controller().visible().isEmpty());
    QVERIFY(list.findChild<QLabel *>(QStringLiteral("creditStatusEmpty"))->isVisible());
    // With no rows left there is nothing to report on, so the button is expected to be disabled
    // while the filter hides the loan.
    QVERIFY(!list.reportButton()->isEnabled());
    QTest::mouseClick(list.findChild<QPushButton *>(QStringLiteral("creditStatusClear")), Qt::LeftButton);
    QCOMPARE(status->currentText(), QStringLiteral("Todos"));
    QCOMPARE(list.search()->text(), QString());
    QVERIFY(screen.visibleCodes().contains(loan.code));

    // The loan's detail: no moves, the loan-management buttons refused here.
    QStringList results;
    emit list.table()->openRequested(screen.rowOf(loan.code));
    CreditDetailPanel *panel = screen.view->detailPanel();
    QVERIFY(panel->isVisible());
    QVERIFY(!panel->findChild<QPushButton *>(QStringLiteral("detailAdvance"))->isVisible());
    QVERIFY(!panel->findChild<QPushButton *>(QStringLiteral("detailBack"))->isVisible());
    auto *malparado = panel->findChild<QPushButton *>(QStringLiteral("detailMalparado"));
    QVERIFY(malparado->isVisible());
    screen.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(results)});
    QTest::mouseClick(malparado, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 20000);
    // takeFirst() also empties the list. The wait after the cancellation looks for one entry, and
    // a leftover from this dialog would end it before the cancellation had finished.
    QCOMPARE(results.takeFirst(), QStringLiteral("Acção indisponível: Esta alteração deve ser realizada pelo fluxo de "
                                                 "gestão do crédito."));

    // Cancelling the credit: form, destructive confirmation, one write, reload.
    QString warning;
    // Three dialogs are scripted in the order in which they open: the form for the reason, the
    // confirmation and the result. The menu choice below starts the chain.
    screen.dialogs.expect(QStringLiteral("recordForm"),
                          {steps::type(QStringLiteral("reasonInput"), QStringLiteral("Cliente emigrou sem bens")),
                           steps::click(QStringLiteral("recordFormSubmit"))});
    screen.dialogs.expect(QStringLiteral("confirmDialog"),
                          {[&warning](QDialog &dialog) {
                               // The text is copied while the dialog is open, because its label
                               // may be gone by the time the test compares it.
                               warning = dialog.findChild<QLabel *>(QStringLiteral("alertMessageLabel"))->text();
                           },
                           steps::click(QStringLiteral("confirmAcceptButton"))});
    screen.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(results)});
    QVERIFY(screen.choose(loan.code, QStringLiteral("cancel")));
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 20000);
    QVERIFY(screen.settle());
    QVERIFY2(screen.dialogs.failures().isEmpty(), qPrintable(screen.dialogs.failures().join(u'\n')));
    // Built from the loan and balance kept from before the write, so it shows that the warning
    // named the right loan and the full amount about to be given up.
    QCOMPARE(warning, QStringLiteral("O crédito ") + loan.code + QStringLiteral(" de ") + loan.clientName
                          + QStringLiteral(" fica encerrado e o saldo de ") + balance
                          + QStringLiteral(" deixa de ser cobrável. A operação fica registada na auditoria e só pode "
                                           "ser revertida por uma segunda autorização."));
    QCOMPARE(results, QStringList{QStringLiteral("Crédito cancelado: O encerramento ficou registado e o saldo foi "
                                                 "actualizado.")});
    const Json stored = storedLoan(server, loanId);
    QCOMPARE(QString::fromStdString(stored.value("status", std::string())), QStringLiteral("written_off"));
    // One write for the whole chain of form and confirmation, counted from the version read after
    // the disbursement.
    QCOMPARE(stored.value("version", qint64(0)), loanVersion + 1);
    // Reloaded into the server's state, the filters kept; the panel follows.
    QVERIFY(screen.visibleCodes().contains(loan.code));
    // The panel's case must come from the reload: the copy taken earlier said "Vigente", and the
    // same selection now carries the new status.
    QCOMPARE(screen.view->controller().selected()->statusLabel, QStringLiteral("Abatido"));
}

// An operator pays part of a loan through the form, with the account chosen in a picker that opens
// on top of it. The balance is then compared on the server and on the screen.
void CreditStagesServerTest::repaymentThroughTheMenu()
{
    FETCH_SERVER(m_servers, server);
    CreditSeed seed(server);
    const QString productId = seed.product(server.signInAs(QStringLiteral("manager")));
    const QString tag = suffix();
    const Seeded request = seedRequest(server, seed, productId, QStringLiteral("Lurdes Macuácua ") + tag, "approved");
    QVERIFY(!request.id.isEmpty());
    const QString loanId = disburse(server, request);
    QVERIFY(!loanId.isEmpty());
    const Json disbursed = storedLoan(server, loanId);

    // An operator registers the repayment from the credit status list.
    MemberScreen screen(server, server.demoUser(QStringLiteral("operator")), QStringLiteral("credit-status"),
                        QStringLiteral("operator"));
    QVERIFY(screen.settle());
    screen.view->setSearch(tag);
    QCOMPARE(screen.view->controller().visible().size(), 1);
    const CreditCase loan = screen.view->controller().visible().first();

    QStringList results;
    QString prefilled;
    screen.dialogs.expect(
        QStringLiteral("recordForm"),
        {[&prefilled](QDialog &dialog) {
             // The amount is read before the next step types over the proposal. Clicking the
             // account field opens the picker, which has its own script below, so that script has
             // to be queued before the form appears.
             prefilled = dialog.findChild<QLineEdit *>(QStringLiteral("amountCentsInput"))->text();
             auto *account = dialog.findChild<QLineEdit *>(QStringLiteral("accountIdInput"));
             QTest::mouseClick(account, Qt::LeftButton, {}, account->rect().center());
         },
         steps::type(QStringLiteral("amountCentsInput"), QStringLiteral("250,00")),
         steps::type(QStringLiteral("externalReferenceInput"), QStringLiteral("REC-77")),
         steps::click(QStringLiteral("recordFormSubmit"))});
    screen.dialogs.expect(QStringLiteral("recordPicker"), {[](QDialog &dialog) {
                              auto *list = dialog.findChild<QListWidget *>(QStringLiteral("pickerList"));
                              // The picker's accounts arrive after it opens, so the step waits
                              // until the list is enabled and has at least one row. Taking item 0
                              // sooner would give a null item.
                              QTRY_VERIFY(list->isEnabled() && list->count() >= 1);
                              emit list->itemClicked(list->item(0));
                          }});
    screen.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(results)});
    QVERIFY(screen.choose(loan.code, QStringLiteral("repay")));
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 20000);
    QVERIFY(screen.settle());
    QVERIFY2(screen.dialogs.failures().isEmpty(), qPrintable(screen.dialogs.failures().join(u'\n')));
    // The form proposes the whole balance, so the 250,00 typed afterwards is a deliberate part
    // payment.
    QCOMPARE(prefilled, moneyAmount(disbursed.value("balance_cents", qint64(0))));
    QCOMPARE(results, QStringList{QStringLiteral("Reembolso registado: O recebimento foi confirmado e o saldo "
                                                 "actualizado.")});

    // One payment, and the screen shows the balance the server now holds.
    const Json paid = storedLoan(server, loanId);
    QCOMPARE(paid.value("payments_count", qint64(0)), qint64(1));
    // 250,00 is 25000 cents. The exact difference shows that the typed amount was sent and not the
    // proposed one.
    QCOMPARE(paid.value("balance_cents", qint64(0)), disbursed.value("balance_cents", qint64(0)) - 25000);
    QCOMPARE(screen.view->controller().search(), tag);
    // The case holds its amount in whole currency units and the server in cents, hence the factor
    // of 100. QCOMPARE on doubles allows for rounding, so a balance with cents still compares
    // equal.
    QCOMPARE(screen.view->controller().visible().first().amount * 100, double(paid.value("balance_cents", qint64(0))));
}

// Checks that the main button and a row's edit button open the right editors. Both are cancelled,
// so the test ends by showing that nothing was written.
void CreditStagesServerTest::entryPointsOpenTheOtherScreens()
{
    FETCH_SERVER(m_servers, server);
    CreditSeed seed(server);
    const QString productId = seed.product(server.signInAs(QStringLiteral("manager")));
    const Seeded request = seedRequest(server, seed, productId, QStringLiteral("Joaquim Mabunda ") + suffix(),
                                       "committee");
    QVERIFY(!request.id.isEmpty());

    MemberScreen screen(server, server.demoUser(QStringLiteral("manager")), QStringLiteral("financing"),
                        QStringLiteral("manager"), true);
    QVERIFY(screen.settle());
    auto *mainAction = screen.view->findChild<QPushButton *>(QStringLiteral("stageMainAction"));
    QVERIFY(mainAction->isEnabled());
    QCOMPARE(mainAction->text(), QStringLiteral("Novo financiamento"));
    screen.dialogs.expect(QStringLiteral("financingRequestEditor"), {steps::click(QStringLiteral("financingCancel"))});
    QTest::mouseClick(mainAction, Qt::LeftButton);
    // A cancelled editor gives no result dialog to wait for, so the number of scripted dialogs
    // still outstanding serves as the signal instead.
    QTRY_COMPARE_WITH_TIMEOUT(screen.dialogs.pending(), 0, 20000);

    // The committee's page: a row's "Editar processo" opens the stage form.
    screen.view->setRoute(QStringLiteral("credit-approval"));
    QVERIFY(screen.settle());
    const int row = screen.rowOf(request.code);
    QVERIFY(row >= 0);
    // The row's buttons live in a widget placed in the actions column, not in the model, so they
    // are reached through indexWidget(). The button's name ends in its row number, which is why
    // the row is looked up after the new route has settled.
    QWidget *cell = screen.table()->view()->indexWidget(screen.table()->model().index(row, screen.table()->model().actionsColumn()));
    auto *edit = cell->findChild<QToolButton *>(QStringLiteral("caseSecond") + QString::number(row));
    QVERIFY(edit);
    QCOMPARE(edit->toolTip(), QStringLiteral("Editar processo"));
    screen.dialogs.expect(QStringLiteral("stageForm"), {steps::click(QStringLiteral("stageFormCancel"))});
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(screen.dialogs.pending(), 0, 20000);
    // Gives the cancelled flow some turns of the event loop to finish, so that a late failure or
    // an extra dialog would show up in the checks below.
    QTest::qWait(50);
    QVERIFY2(screen.dialogs.failures().isEmpty(), qPrintable(screen.dialogs.failures().join(u'\n')));
    // The exact list fixes the order and also rules out any further dialog, such as a result
    // message after a cancelled form.
    QCOMPARE(screen.dialogs.shown(), (QStringList{QStringLiteral("financingRequestEditor"), QStringLiteral("stageForm")}));
    // Cancelled forms write nothing.
    QCOMPARE(storedRequest(server, request).value("version", qint64(0)), request.version);
}

QTEST_MAIN(CreditStagesServerTest)
#include "credit_stages_server_test.moc"
