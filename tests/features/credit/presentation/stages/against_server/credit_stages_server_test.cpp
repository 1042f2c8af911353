#include "core/api/device_operational_store.h"
#include "core/api/http_transport.h"
#include "core/api/reliable_repository.h"
#include "core/domain/clock.h"
#include "core/storage/memory_key_value_store.h"
#include "core/widgets/metric_tile.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/stages/credit_cases_table.h"
#include "features/credit/presentation/stages/credit_detail_panel.h"
#include "features/credit/presentation/stages/credit_stage_list.h"
#include "features/credit/presentation/stages/credit_stages_view.h"
#include "server/resources/requests/credit_seed.h"

#include "support/fixed_token_session.h"
#include "support/scripted_dialog_service.h"
#include "support/server_pool.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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

// One member's client stack (transport, reliable repository) and a stage
// screen over it, as the workspace mounts it.
struct MemberScreen
{
    MemberScreen(ServerHarness &server, const DemoCredentials &member, const QString &route, const QString &role)
        : session(member.email, server.signIn(member.email, member.password)),
          operational(memory),
          transport(server.baseUrl().toString(), session,
                    HttpTransportOptions{std::chrono::seconds(25), {}, server.sslConfiguration()}),
          repository([] { return QUuid::createUuid().toString(QUuid::WithoutBraces); }, QStringLiteral("scope"),
                     transport, operational, [this] { return session.currentUserId(); }, clock),
          view(std::make_unique<CreditStagesView>(repository, route, role, dialogs))
    {
        view->resize(1200, 900);
        view->show();
    }
    ~MemberScreen()
    {
        view.reset();
        transport.close();
    }

    // Waits until the screen's controller holds a finished load.
    bool settle() const
    {
        const CreditStagesController &controller = view->controller();
        return QTest::qWaitFor([&] { return !controller.loading() && !controller.refreshing(); }, 20000);
    }

    QStringList visibleCodes() const
    {
        QStringList codes;
        for (const CreditCase &creditCase : view->controller().visible())
            codes << creditCase.code;
        return codes;
    }

    int rowOf(const QString &code) const
    {
        const QList<CreditCase> &rows = view->stageList()->table()->model().cases();
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row).code == code)
                return row;
        }
        return -1;
    }

    // Chooses `value` in the action menu of the row listing `code`.
    bool choose(const QString &code, const QString &value) const
    {
        const int row = rowOf(code);
        QToolButton *button = row < 0 ? nullptr : view->stageList()->table()->menuButton(row);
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

    FixedTokenSession session;
    MemoryKeyValueStore memory;
    DeviceOperationalStore operational;
    SystemClock clock;
    HttpTransport transport;
    ReliableRepository repository;
    ScriptedDialogService dialogs;
    std::unique_ptr<CreditStagesView> view;
};

struct Seeded
{
    QString id;
    QString code;
    qint64 version = 0;
};

// A request for a new client named `clientName`, made by the operator and
// moved on by the analyst up to `stage` (documentation or analysis).
Seeded seedRequest(ServerHarness &server, CreditSeed &seed, const QString &productId, const QString &clientName,
                   const char *stage)
{
    const QString manager = server.signInAs(QStringLiteral("manager"));
    const QString clientId = seed.client(manager, clientName);
    Json body = Json::object();
    body["clientId"] = clientId.toStdString();
    body["productId"] = productId.toStdString();
    body["amountCents"] = 150050;
    body["months"] = 12;
    JsonReply reply = server.api("POST", QStringLiteral("/requests"), server.signInAs(QStringLiteral("operator")), body,
                                 ServerHarness::newUuid());
    if (reply.status != 201)
        return {};
    Json request = reply.body;
    if (std::string(stage) == "analysis") {
        Json move{{"stage", "analysis"}, {"version", request["version"]}};
        reply = server.api("PATCH", QStringLiteral("/requests/") + QString::fromStdString(request["id"].get<std::string>())
                                        + QStringLiteral("/stage"),
                           server.signInAs(QStringLiteral("analyst")), move, ServerHarness::newUuid());
        if (reply.status != 200)
            return {};
        request = reply.body;
    }
    return {QString::fromStdString(request["id"].get<std::string>()),
            QString::fromStdString(request["code"].get<std::string>()), request["version"].get<qint64>()};
}

// The request as the server holds it now, read from its list.
Json storedRequest(ServerHarness &server, const Seeded &request)
{
    const Json rows = server.api("GET", QStringLiteral("/requests?limit=100&offset=0&q=") + request.code,
                                 server.signInAs(QStringLiteral("manager")))
                          .body;
    const Json &list = rows.is_object() && rows.contains("data") ? rows["data"] : rows;
    for (const Json &row : list) {
        if (row.value("id", std::string()) == request.id.toStdString())
            return row;
    }
    return Json::object();
}

// Notes the result dialog's title and message, then closes it.
ScriptedDialogService::Step noteResult(QStringList &results)
{
    return [&results](QDialog &dialog) {
        const auto *title = dialog.findChild<QLabel *>(QStringLiteral("resultTitleLabel"));
        const auto *message = dialog.findChild<QLabel *>(QStringLiteral("resultMessageLabel"));
        results << (title ? title->text() : QString()) + QStringLiteral(": ") + (message ? message->text() : QString());
        steps::click(QStringLiteral("resultCloseButton"))(dialog);
    };
}

QString suffix()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(6).toUpper();
}

} // namespace

class CreditStagesServerTest : public QObject
{
    Q_OBJECT

private slots:
    void listSearchFilterAndSelect_data() { addServerBackendRows(); }
    void listSearchFilterAndSelect();
    void archiveWritesOnceAndReloads_data() { addServerBackendRows(); }
    void archiveWritesOnceAndReloads();
    void sendBackWritesOnceAndReloads_data() { addServerBackendRows(); }
    void sendBackWritesOnceAndReloads();
    void refusalsShowTheServersSentence_data() { addServerBackendRows(); }
    void refusalsShowTheServersSentence();

private:
    ServerPool m_servers;
};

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
    QCOMPARE(view.findChild<MetricTile *>(QStringLiteral("kpiCount"))->value(),
             QString::number(view.controller().cases().size()));

    // Search by client name, any case, then by code.
    QTest::keyClicks(list.search(), QStringLiteral("loja central ") + tag.toLower());
    QCOMPARE(screen.visibleCodes(), QStringList{shop.code});
    QCOMPARE(list.findChild<QLabel *>(QStringLiteral("stageCount"))->text(), QStringLiteral("1 registos"));
    QCOMPARE(list.table()->model().rowCount(), 1);
    list.search()->clear();
    QTest::keyClicks(list.search(), ana.code.toLower());
    QCOMPARE(screen.visibleCodes(), QStringList{ana.code});

    // A status the stage's documentation cases never carry empties the list.
    QComboBox *status = list.statusFilter();
    QCOMPARE(status->count(), 5);
    status->setCurrentIndex(status->findText(QStringLiteral("Em análise")));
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
    table->scrollTo(cell);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    CreditDetailPanel *panel = view.detailPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(view.placement(), DetailPlacement::aboveList);
    QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("detailTitle"))->text(),
             QStringLiteral("Detalhe do processo ") + shop.code);
    QCOMPARE(panel->values().value(0), QStringLiteral("LOJA CENTRAL ") + tag);
    QCOMPARE(panel->values().value(2), QStringLiteral("1.500,50 MT"));
    QCOMPARE(panel->values().value(3), QStringLiteral("12 meses"));
    QVERIFY(panel->findChild<QPushButton *>(QStringLiteral("detailAdvance"))->isVisible());
    QVERIFY(!panel->findChild<QPushButton *>(QStringLiteral("detailBack"))->isVisible());
    QVERIFY(!panel->findChild<QPushButton *>(QStringLiteral("detailMalparado"))->isVisible());
    QCOMPARE(list.table()->model().data(list.table()->model().index(row, 0), CreditCasesModel::MarkedRole), QVariant(true));

    // Narrower than 900 the panel moves below the list; the screen stays.
    view.resize(700, 900);
    QTRY_COMPARE(view.placement(), DetailPlacement::belowList);
    QVERIFY(panel->isVisible());

    // Another credit route on the same screen: filters cleared, the new
    // stage's header at once and its cases after the reload.
    QTest::keyClicks(list.search(), QStringLiteral("rui"));
    view.setRoute(QStringLiteral("financial-analysis"));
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
    QTRY_COMPARE_WITH_TIMEOUT(screen.dialogs.pending(), 0, 20000);
    QVERIFY(screen.settle());
    QVERIFY2(screen.dialogs.failures().isEmpty(), qPrintable(screen.dialogs.failures().join(u'\n')));
    QCOMPARE(refusal, QStringLiteral("Indique o motivo do arquivamento."));
    QCOMPARE(results, QStringList{QStringLiteral("Processo arquivado: O processo foi removido das filas operacionais.")});

    // One write: the request moved once, with the trimmed reason.
    const Json stored = storedRequest(server, request);
    QCOMPARE(QString::fromStdString(stored["stage"].get<std::string>()), QStringLiteral("archived"));
    QCOMPARE(stored["version"].get<qint64>(), request.version + 1);
    QCOMPARE(QString::fromStdString(stored["reason"].get<std::string>()), QStringLiteral("Cliente desistiu"));
    // The screen reloaded into the server's state, unfiltered.
    QCOMPARE(screen.view->controller().search(), QString());
    QVERIFY(!screen.visibleCodes().contains(request.code));
}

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
    emit screen.view->stageList()->table()->openRequested(row);
    auto *back = screen.view->detailPanel()->findChild<QPushButton *>(QStringLiteral("detailBack"));
    QVERIFY(back->isVisible());

    QStringList results;
    screen.dialogs.expect(QStringLiteral("recordForm"),
                          {steps::type(QStringLiteral("reasonInput"), QStringLiteral("Falta o comprovativo de renda")),
                           steps::click(QStringLiteral("recordFormSubmit"))});
    screen.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(results)});
    QTest::mouseClick(back, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(screen.dialogs.pending(), 0, 20000);
    QVERIFY(screen.settle());
    QVERIFY2(screen.dialogs.failures().isEmpty(), qPrintable(screen.dialogs.failures().join(u'\n')));
    QCOMPARE(results, QStringList{QStringLiteral("Processo devolvido: O processo voltou para Documentação.")});

    const Json stored = storedRequest(server, request);
    QCOMPARE(QString::fromStdString(stored["stage"].get<std::string>()), QStringLiteral("documentation"));
    QCOMPARE(stored["version"].get<qint64>(), request.version + 1);
    QVERIFY(!screen.visibleCodes().contains(request.code));
    // The case left the page, so its panel closed.
    QVERIFY(!screen.view->detailPanel()->isVisible());
}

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
        QTRY_COMPARE_WITH_TIMEOUT(screen.dialogs.pending(), 0, 20000);
        QVERIFY2(screen.dialogs.failures().isEmpty(), qPrintable(screen.dialogs.failures().join(u'\n')));

        Json body{{"reason", "Pedido duplicado"}, {"version", request.version}};
        const JsonReply direct =
            server.api("POST", QStringLiteral("/requests/") + request.id + QStringLiteral("/archive"),
                       server.signInAs(QStringLiteral("operator")), body, ServerHarness::newUuid());
        QCOMPARE(direct.status, 403);
        QCOMPARE(results, QStringList{QStringLiteral("Não foi possível arquivar: ") + direct.message()});
        const Json stored = storedRequest(server, request);
        QCOMPARE(QString::fromStdString(stored["stage"].get<std::string>()), QStringLiteral("documentation"));
        QCOMPARE(stored["version"].get<qint64>(), request.version);
    }

    // A version that moved on since the list was read: the advance is refused
    // and the screen stays as it was.
    MemberScreen screen(server, server.demoUser(QStringLiteral("manager")), QStringLiteral("financing"),
                        QStringLiteral("manager"));
    QVERIFY(screen.settle());
    QVERIFY(screen.visibleCodes().contains(request.code));
    Json edit{{"stage", "documentation"}, {"reason", "Montante revisto"}, {"version", request.version}};
    JsonReply moved = server.api("PATCH", QStringLiteral("/requests/") + request.id + QStringLiteral("/stage"),
                                 server.signInAs(QStringLiteral("operator")), edit, ServerHarness::newUuid());
    QCOMPARE(moved.status, 200);

    QStringList results;
    screen.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(results)});
    QVERIFY(screen.choose(request.code, QStringLiteral("advance")));
    QTRY_COMPARE_WITH_TIMEOUT(screen.dialogs.pending(), 0, 20000);
    QVERIFY2(screen.dialogs.failures().isEmpty(), qPrintable(screen.dialogs.failures().join(u'\n')));

    Json stale{{"stage", "analysis"},
               {"reason", "Processo avançado pela operação financiamento."},
               {"version", request.version}};
    const JsonReply direct = server.api("PATCH", QStringLiteral("/requests/") + request.id + QStringLiteral("/stage"),
                                        server.signInAs(QStringLiteral("manager")), stale, ServerHarness::newUuid());
    QCOMPARE(direct.status, 409);
    QCOMPARE(results, QStringList{QStringLiteral("Não foi possível actualizar: ") + direct.message()});
    const Json stored = storedRequest(server, request);
    QCOMPARE(QString::fromStdString(stored["stage"].get<std::string>()), QStringLiteral("documentation"));
    QCOMPARE(stored["version"].get<qint64>(), request.version + 1);
    // No reload after a refused write: the case is still listed as read.
    QCOMPARE(screen.view->controller().cases().size() > 0, true);
    QVERIFY(screen.visibleCodes().contains(request.code));
}

QTEST_MAIN(CreditStagesServerTest)
#include "credit_stages_server_test.moc"
