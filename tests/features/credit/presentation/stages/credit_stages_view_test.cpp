#include "core/widgets/metric_tile.h"
#include "core/widgets/responsive_header.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/credit_screen_reads.h"
#include "features/credit/presentation/stages/credit_cases_table.h"
#include "features/credit/presentation/stages/credit_stage_list.h"
#include "features/credit/presentation/stages/credit_stages_view.h"
#include "features/credit/presentation/stages/credit_detail_panel.h"
#include "features/credit/presentation/stages/credit_stage_actions.h"
#include "features/credit/presentation/stages/credit_status_list.h"
#include "features/credit/presentation/stages/stage_screen_wiring.h"
#include "features/settings/domain/default_settings.h"
#include "support/await.h"
#include "support/scripted_dialog_service.h"
#include "support/scripted_file_service.h"
#include "support/scripted_repository.h"

#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using testing_support::await;

using namespace credit_testing;

namespace {

// Builds one financing request as the repository would return it. Amount, months and version are
// fixed, so tests differ only in id, code, stage and client; the 100000 cents are what the amount
// tile later shows as 1.000,00 MT.
Json request(int number, const char *code, const char *stage, const char *client)
{
    return Json{{"id", uuidText(number)}, {"code", code}, {"stage", stage}, {"client_name", client},
                {"amount_cents", 100000}, {"months", 6}, {"version", 1}};
}

// Answers the four side lists with empty arrays, so that the requests or loans a test scripts
// itself are the only records in play. Call it before the view is built, because loading begins
// with construction.
void scriptLookups(ScriptedRepository &repository)
{
    repository.answer(kClients, Json::array());
    repository.answer(kUsers, Json::array());
    repository.answer(kAccounts, Json::array());
    repository.answer(kProducts, Json::array());
}

// Reads the text a tile displays, already formatted, so the comparisons cover number and currency
// formatting too. The name must be the object name of a MetricTile inside the view, since the
// found pointer is used at once.
QString tileValue(const QWidget &view, const char *name)
{
    return view.findChild<MetricTile *>(QString::fromLatin1(name))->value();
}

} // namespace

// Qt Test runs the private slots one by one in the order they are declared, so a new test needs
// just a declaration here and a body below.
class CreditStagesViewTest : public QObject
{
    Q_OBJECT

private slots:
    void failedFirstLoadOffersARetryAndShowsZeros();
    void casesOfOneCodeAreMarkedTogether();
    void routeChangeKeepsRowsUntilTheNewAnswer();
    void emptyMenuShowsNoMenuButton();
    void creditStatusReportsThroughTheDocuments();
    void headerAndPanelFollowTheWidth();
    void reversalOfAClosing();
};

void CreditStagesViewTest::failedFirstLoadOffersARetryAndShowsZeros()
{
    // The doubles are declared ahead of the view because locals are destroyed in reverse order:
    // the view goes first, while the repository and dialogs passed to it still exist.
    ScriptedRepository repository;
    scriptLookups(repository);
    repository.fail(kRequests, QStringLiteral("Sem ligação"), 0);
    testing_support::ScriptedDialogService dialogs;
    CreditStagesView view(repository, QStringLiteral("financing"), QStringLiteral("manager"), dialogs);
    view.resize(1000, 700);
    // isVisible() is true only when the whole chain of parents is shown, so the visibility checks
    // below depend on this call.
    view.show();
    // The failure arrives through the event loop, so the checks wait for loading to end; before
    // that, zeros could simply mean that nothing has been read yet.
    QTRY_VERIFY(!view.controller().loading());
    auto *retry = view.findChild<QPushButton *>(QStringLiteral("stageRetry"));
    QVERIFY(retry->isVisible());
    QCOMPARE(tileValue(view, "kpiCount"), QStringLiteral("0"));
    QCOMPARE(tileValue(view, "kpiAttention"), QStringLiteral("0"));
    QCOMPARE(tileValue(view, "kpiAmount"), QStringLiteral("0,00 MT"));
    QCOMPARE(tileValue(view, "kpiCompletion"), QStringLiteral("0%"));
    QVERIFY(view.findChild<QLabel *>(QStringLiteral("stageEmpty"))->isVisible());
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("stageCount"))->text(), QStringLiteral("0 registos"));
    // Nothing is said about the failure besides the retry.
    QVERIFY(dialogs.shown().isEmpty());

    // The failure is lifted and a good answer put in place before the click, so the read started
    // by the retry button finds one request.
    repository.clearFailures();
    repository.answer(kRequests, Json::array({request(1, "PED-1", "documentation", "Loja Central")}));
    QTest::mouseClick(retry, Qt::LeftButton);
    QTRY_COMPARE(view.controller().cases().size(), 1);
    QTRY_VERIFY(!retry->isVisible());
    QCOMPARE(tileValue(view, "kpiCount"), QStringLiteral("1"));
    // One request of 100000 cents gives 1.000,00 MT: a dot groups the thousands and a comma sets
    // off the cents.
    QCOMPARE(tileValue(view, "kpiAmount"), QStringLiteral("1.000,00 MT"));
}

void CreditStagesViewTest::casesOfOneCodeAreMarkedTogether()
{
    ScriptedRepository repository;
    scriptLookups(repository);
    // Requests 1 and 2 share the code PED-7 but have different clients, while 3 has its own code.
    // This separates being marked, which follows the code, from being selected, which follows the
    // single row.
    repository.answer(kRequests, Json::array({request(1, "PED-7", "documentation", "Ana Mussa"),
                                              request(2, "PED-7", "documentation", "Rui Langa"),
                                              request(3, "PED-8", "documentation", "Zito Cossa")}));
    testing_support::ScriptedDialogService dialogs;
    CreditStagesView view(repository, QStringLiteral("financing"), QStringLiteral("manager"), dialogs);
    view.show();
    QTRY_COMPARE(view.controller().cases().size(), 3);
    const CreditCasesModel &model = view.stageList()->table()->model();
    // Emitting the table's signal takes the place of the user's gesture on row 1 and reaches the
    // controller through the view's own connections.
    emit view.stageList()->table()->openRequested(1);
    QCOMPARE(view.controller().selected()->clientName, QStringLiteral("Rui Langa"));
    QList<bool> marked;
    for (int row = 0; row < model.rowCount(); ++row)
        marked << model.data(model.index(row, 0), CreditCasesModel::MarkedRole).toBool();
    // Row 1 was opened, yet row 0 is marked as well because both carry PED-7; row 2 with PED-8
    // stays unmarked.
    QCOMPARE(marked, (QList<bool>{true, true, false}));
    // A tap on the selected row keeps it selected.
    emit view.stageList()->table()->rowClicked(1);
    QCOMPARE(view.controller().selected()->clientName, QStringLiteral("Rui Langa"));
}

void CreditStagesViewTest::routeChangeKeepsRowsUntilTheNewAnswer()
{
    ScriptedRepository repository;
    scriptLookups(repository);
    repository.answer(kRequests, Json::array({request(1, "PED-1", "documentation", "Ana Mussa"),
                                              request(2, "PED-2", "analysis", "Rui Langa")}));
    testing_support::ScriptedDialogService dialogs;
    CreditStagesView view(repository, QStringLiteral("financing"), QStringLiteral("analyst"), dialogs);
    view.show();
    // Two requests are scripted but one is listed: this route keeps the documentation stage, and
    // PED-2 in analysis has to wait for the other route.
    QTRY_COMPARE(view.controller().cases().size(), 1);
    QLineEdit *search = view.stageList()->search();
    QTest::keyClicks(search, QStringLiteral("ana"));
    QCOMPARE(view.controller().search(), QStringLiteral("ana"));

    // The answer is held before the route changes, which freezes the state between the old page
    // and the new one so that it can be inspected. Without the hold, the new rows could replace
    // the old ones before the checks.
    repository.hold(kRequests);
    view.setRoute(QStringLiteral("financial-analysis"));
    // Search text, status filter and title switch at once, without waiting for the answer. Had
    // "ana" survived, it would have filtered the new page, whose single client is Rui Langa.
    QCOMPARE(search->text(), QString());
    QCOMPARE(view.controller().statusFilter(), QStringLiteral("Todos"));
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("stageTitle"))->text(), QStringLiteral("Análise financeira"));
    // The old page's row stays under the progress bar until the answer.
    QCOMPARE(view.controller().cases().first().code, QStringLiteral("PED-1"));
    QVERIFY(view.findChild<QWidget *>(QStringLiteral("stageRefreshing"))->isVisible());
    QVERIFY(repository.release(kRequests));
    QTRY_COMPARE(view.controller().cases().first().code, QStringLiteral("PED-2"));
    // Checked without waiting: once the new rows are in, the progress bar must already be gone.
    QVERIFY(!view.findChild<QWidget *>(QStringLiteral("stageRefreshing"))->isVisible());

    // The same route again starts nothing.
    const int reads = int(repository.reads().size());
    view.setRoute(QStringLiteral("financial-analysis"));
    QCOMPARE(int(repository.reads().size()), reads);
}

void CreditStagesViewTest::emptyMenuShowsNoMenuButton()
{
    ScriptedRepository repository;
    scriptLookups(repository);
    repository.answer(kRequests, Json::array({request(1, "PED-1", "documentation", "Ana Mussa")}));
    testing_support::ScriptedDialogService dialogs;
    // An operator may neither advance nor archive a request in documentation.
    CreditStagesView operatorView(repository, QStringLiteral("financing"), QStringLiteral("operator"), dialogs);
    QTRY_COMPARE(operatorView.controller().cases().size(), 1);
    QVERIFY(!operatorView.stageList()->table()->menuButton(0));
    CreditStagesView analystView(repository, QStringLiteral("financing"), QStringLiteral("analyst"), dialogs);
    QTRY_COMPARE(analystView.controller().cases().size(), 1);
    QToolButton *menu = analystView.stageList()->table()->menuButton(0);
    // The button is tested before its menu is used, and a failed QVERIFY leaves the test function,
    // so the loop below has a menu to walk through.
    QVERIFY(menu && menu->menu());
    QStringList labels;
    for (QAction *action : menu->menu()->actions())
        labels << action->text();
    QCOMPARE(labels, (QStringList{QStringLiteral("Avançar etapa"), QStringLiteral("Arquivar processo")}));
}

void CreditStagesViewTest::creditStatusReportsThroughTheDocuments()
{
    ScriptedRepository repository;
    scriptLookups(repository);
    // The credit-status route lists loans instead of requests, hence the different read. One loan
    // still owes 250000 cents with no payments made, the other is paid off after three, so both an
    // open and a finished case are covered.
    repository.answer(kLoans, Json::array({Json{{"id", uuidText(11)}, {"code", "CRE-11"}, {"status", "active"},
                                                {"client_name", "Ana Mussa"}, {"balance_cents", 250000},
                                                {"payments_count", 0}},
                                           Json{{"id", uuidText(12)}, {"code", "CRE-12"}, {"status", "paid"},
                                                {"client_name", "Rui Langa"}, {"balance_cents", 0},
                                                {"payments_count", 3}}}));
    const QByteArray statement("%PDF-1.4 extracto");
    // The statement is scripted for loan 11 alone, so the saved bytes can match only if the report
    // asked for the loan of the row that was clicked.
    repository.answerBytes(QStringLiteral("/loans/") + QString::fromStdString(uuidText(11))
                               + QStringLiteral("/documents/credit-statement"),
                           statement);
    testing_support::ScriptedDialogService dialogs;
    testing_support::ScriptedFileService files;
    CreditStagesView view(repository, QStringLiteral("credit-status"), QStringLiteral("manager"), dialogs);
    // The file double reaches the view through these flows and by no other way, so they must be
    // set before a report is requested. The settings come from a callable that returns the
    // defaults.
    view.setFlows(stageScreenFlows(view, files, [] { return defaultSettings(); }));
    view.show();
    QTRY_COMPARE(view.controller().cases().size(), 2);
    CreditStatusList &list = *view.statusList();

    // Two loans and none chosen: the report asks which.
    QStringList titles;
    // Records the title and then closes the dialog itself, since there is no user to do it. The
    // list is captured by reference and collects titles across both dialogs of this test.
    const auto noteTitle = [&titles](QDialog &dialog) {
        titles << dialog.findChild<QLabel *>(QStringLiteral("resultTitleLabel"))->text();
        dialog.reject();
    };
    // The expected dialog is registered before the click, because the click is what leads to it.
    dialogs.expect(QStringLiteral("resultDialog"), {noteTitle});
    QVERIFY(list.reportButton()->isEnabled());
    QTest::mouseClick(list.reportButton(), Qt::LeftButton);
    QTRY_COMPARE(titles, QStringList{QStringLiteral("Seleccione um crédito")});
    // No file name was suggested, which proves that the flow stopped at the question and did not
    // get as far as saving.
    QCOMPARE(files.suggestedNames(), QStringList());

    // A row's own report is saved under the client's name.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("extracto.pdf"));
    // The path the save dialog will return has to be ready before the click. It lies in a
    // temporary folder that is removed when the test ends.
    files.answerSave(path);
    dialogs.expect(QStringLiteral("resultDialog"), {noteTitle});
    // The row's buttons live in a widget placed on the actions column, so they are reached through
    // the index of that cell and not through the model's data.
    QWidget *cell = list.table()->view()->indexWidget(list.table()->model().index(0, list.table()->model().actionsColumn()));
    QTest::mouseClick(cell->findChild<QToolButton *>(QStringLiteral("caseSecond0")), Qt::LeftButton);
    // The first title is already in the list, so a size of two means the second dialog has come,
    // and with it the end of the download and the save.
    QTRY_COMPARE(titles.size(), 2);
    QCOMPARE(titles.last(), QStringLiteral("Relatório de crédito guardado"));
    // The client's name is turned into a file name: "Ana Mussa" becomes ana_mussa, in lower case
    // with an underscore for the space.
    QCOMPARE(files.suggestedNames(), QStringList{QStringLiteral("relatorio_credito_ana_mussa.pdf")});
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), statement);

    // The menu offers the loan's documents; the panel its debt acknowledgement.
    QStringList values;
    for (QAction *action : list.table()->menuButton(1)->menu()->actions())
        values << action->data().toString();
    // Row 1 is the paid loan. The order counts, and the empty string comes from an action that
    // carries no data.
    QCOMPARE(values, (QStringList{QStringLiteral("reverse"), QString(), QStringLiteral("disbursement-receipt"),
                                  QStringLiteral("repayment-receipt"), QStringLiteral("contract"),
                                  QStringLiteral("guarantee"), QStringLiteral("debt-confession"),
                                  QStringLiteral("credit-statement"), QStringLiteral("archive")}));
    emit list.table()->openRequested(0);
    QVERIFY(view.detailPanel()->findChild<QPushButton *>(QStringLiteral("detailDebtConfession"))->isVisible());
    // Dialog steps that went wrong are gathered by the double and do not stop the test by
    // themselves, so they are checked here and printed one per line.
    QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join(u'\n')));
}

void CreditStagesViewTest::headerAndPanelFollowTheWidth()
{
    ScriptedRepository repository;
    scriptLookups(repository);
    repository.answer(kRequests, Json::array({request(1, "PED-1", "documentation", "Ana Mussa")}));
    testing_support::ScriptedDialogService dialogs;
    CreditStagesView view(repository, QStringLiteral("financing"), QStringLiteral("manager"), dialogs);
    view.resize(1000, 800);
    view.show();
    QTRY_COMPARE(view.controller().cases().size(), 1);
    auto *header = view.findChild<ResponsiveHeader *>(QStringLiteral("stageHeader"));
    // The header settles its layout through events, so this is awaited, while the placement after
    // a selection is compared at once below.
    QTRY_VERIFY(header->actionsInRow());
    QCOMPARE(view.placement(), DetailPlacement::hidden);
    // The panel is hidden as long as no case is selected, so a selection is needed before its
    // position can be tested.
    view.select(view.controller().cases().first());
    QCOMPARE(view.placement(), DetailPlacement::aboveList);
    QVERIFY(view.detailPanel()->isVisible());

    // Between 1000 and 520 pixels both layouts switch: the header's actions leave the row and the
    // panel moves from above the list to below it. The selection survives the resize.
    view.resize(520, 800);
    QTRY_VERIFY(!header->actionsInRow());
    QTRY_COMPARE(view.placement(), DetailPlacement::belowList);
    // The panel's close button hides it again.
    QTest::mouseClick(view.detailPanel()->findChild<QPushButton *>(QStringLiteral("detailClose")), Qt::LeftButton);
    // Closing the panel also clears the selection. The two go together, because the placement
    // depends on whether a case is selected.
    QVERIFY(!view.controller().selected().has_value());
    QVERIFY(!view.detailPanel()->isVisible());
}

void CreditStagesViewTest::reversalOfAClosing()
{
    ScriptedRepository repository;
    scriptLookups(repository);
    const QString loanId = QString::fromStdString(uuidText(21));
    repository.answer(kLoans, Json::array({Json{{"id", uuidText(21)}, {"code", "CRE-21"}, {"status", "written_off"},
                                                {"client_name", "Zito Cossa"}, {"balance_cents", 0}}}));
    const QString resolutions = QStringLiteral("/loans/") + loanId + QStringLiteral("/resolutions");
    testing_support::ScriptedDialogService dialogs;
    CreditStagesView view(repository, QStringLiteral("credit-status"), QStringLiteral("manager"), dialogs);
    view.show();
    QTRY_COMPARE(view.controller().cases().size(), 1);
    // Taken as a copy, since the successful reversal at the end reloads the loans and replaces the
    // controller's list while this value is still in use.
    const CreditCase loan = view.controller().cases().first();
    QStringList results;
    // Joins title and message into one line so that a single comparison covers both. Each check
    // takes its entry out with takeFirst, which leaves the list empty for the next case.
    const auto noteResult = [&results](QDialog &dialog) {
        results << dialog.findChild<QLabel *>(QStringLiteral("resultTitleLabel"))->text() + QStringLiteral(": ")
                       + dialog.findChild<QLabel *>(QStringLiteral("resultMessageLabel"))->text();
        dialog.reject();
    };
    // Starts the reversal and waits for it to finish, dialogs included. What those dialogs will do
    // must therefore be registered before each call.
    const auto run = [&] { return await(view.actions().applyAction(loan, QStringLiteral("reverse"))); };

    // The closings cannot be read.
    repository.fail(resolutions, QStringLiteral("Sem ligação ao servidor."), 0);
    dialogs.expect(QStringLiteral("resultDialog"), {noteResult});
    // The action still ends as ok although the read failed: the user has been told by the dialog,
    // and the result does not report the problem a second time.
    QVERIFY(run().ok());
    QCOMPARE(results.takeFirst(), QStringLiteral("Encerramentos não carregados: Sem ligação ao servidor."));

    // Every closing was reversed already: nothing to ask.
    repository.answer(resolutions, Json::array({Json{{"id", "r1"}, {"reversal_id", "x1"}}}));
    dialogs.expect(QStringLiteral("resultDialog"), {noteResult});
    QVERIFY(run().ok());
    QCOMPARE(results.takeFirst(), QStringLiteral("Nada a reverter: Este crédito não tem encerramentos por reverter. Um "
                                                 "encerramento já revertido não pode ser revertido de novo."));

    // A cancelled form writes nothing.
    const Json open = Json::array({Json{{"id", uuidText(31)}, {"reversal_id", uuidText(41)}},
                                   Json{{"id", uuidText(32)}, {"reversal_id", nullptr}, {"previous_balance_cents", 500050}}});
    repository.answer(resolutions, open);
    dialogs.expect(QStringLiteral("recordForm"), {testing_support::dialog_steps::click(QStringLiteral("recordFormCancel"))});
    QVERIFY(run().ok());
    // Covers the three runs so far: the failed read, the list with nothing open and the cancelled
    // form all leave the repository unwritten.
    QVERIFY(repository.writes().isEmpty());

    // The first open closing is reversed, once, after its confirmation.
    repository.answer(resolutions, open);
    QString warning;
    dialogs.expect(QStringLiteral("recordForm"),
                   {testing_support::dialog_steps::type(QStringLiteral("reasonInput"), QStringLiteral("Pago em atraso")),
                    testing_support::dialog_steps::click(QStringLiteral("recordFormSubmit"))});
    // The text is read before the accept step, because the steps run in order and accepting ends
    // the dialog.
    dialogs.expect(QStringLiteral("confirmDialog"),
                   {[&warning](QDialog &dialog) {
                        warning = dialog.findChild<QLabel *>(QStringLiteral("alertMessageLabel"))->text();
                    },
                    testing_support::dialog_steps::click(QStringLiteral("confirmAcceptButton"))});
    dialogs.expect(QStringLiteral("resultDialog"), {noteResult});
    // Counted just before the run, so that the comparison at the end isolates the one reload it
    // causes.
    const int readsBefore = int(repository.reads().count(kLoans));
    QVERIFY(run().ok());
    QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join(u'\n')));
    // The 5.000,50 MT come from the closing's previous_balance_cents of 500050, not from the loan,
    // whose own balance is 0.
    QCOMPARE(warning, QStringLiteral("O crédito CRE-21 de Zito Cossa volta a ficar vigente com o saldo de 5.000,50 MT. "
                                     "A reversão exige um gestor diferente de quem encerrou e fica registada na "
                                     "auditoria."));
    QCOMPARE(results.takeFirst(), QStringLiteral("Encerramento revertido: O crédito voltou a ficar vigente com o saldo "
                                                 "anterior."));
    // One write in the whole test: a POST to closing 32, the open one, carrying the typed reason
    // as its entire body.
    QCOMPARE(repository.writes().size(), 1);
    QCOMPARE(repository.writes().first().method, QStringLiteral("POST"));
    QCOMPARE(repository.writes().first().path, QStringLiteral("/loans/") + loanId
                                                    + QStringLiteral("/resolutions/") + QString::fromStdString(uuidText(32))
                                                    + QStringLiteral("/reverse"));
    QCOMPARE(repository.writes().first().body, (Json{{"reason", "Pago em atraso"}}));
    // Reloaded before the success was shown.
    QCOMPARE(int(repository.reads().count(kLoans)), readsBefore + 1);
}

// Generates main() with a Qt application and runs the class. The moc include after it is required
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(CreditStagesViewTest)
#include "credit_stages_view_test.moc"
