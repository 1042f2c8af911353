/*
 * Covers the list of records from the paging rules to the details of a single record. The list
 * tests put rows, and where needed a route or role, into the scripted host and then call sync,
 * which is what makes the widget take up the new state. Page changes go the other way: the list
 * only emits pageRequested, and its offset stays the one last given to sync. Menu entries act
 * through the host, which records the details it was asked to show. The detail tests check the
 * entries, subtitle and schedule table, and then the dialog as it opens and closes.
 */
#include "core/widgets/detail_fields.h"
#include "core/widgets/premium_dialog.h"
#include "features/workspace/presentation/actions/credit_actions.h"
#include "features/workspace/presentation/records/record_details.h"
#include "features/workspace/presentation/records/record_pager.h"
#include "features/workspace/presentation/records/records_list.h"
#include "features/workspace/presentation/records/records_table.h"
#include "features/workspace/presentation/records/records_table_model.h"

#include "../scripted_page.h"
#include "support/await.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace testing_support;
namespace steps = testing_support::dialog_steps;

namespace {

// One id shared by the sample rows, so a test that tells rows apart must do it by name or
// position.
const char *const kId = "6a0f3b1c-2d4e-4f60-8a1b-2c3d4e5f6a7b";

// Builds rows numbered from 1, so page(50) is exactly a full page and page(3) a short one.
std::vector<Json> page(int count)
{
    std::vector<Json> rows;
    for (int index = 0; index < count; ++index)
        rows.push_back({{"id", kId}, {"name", "Cliente " + std::to_string(index + 1)}, {"status", "active"}});
    return rows;
}

// Reads the entries in menu order. The button must exist and have a menu already, since neither
// pointer is checked.
QStringList menuEntries(QToolButton *button)
{
    QStringList entries;
    for (QAction *action : button->menu()->actions())
        entries << action->text();
    return entries;
}

using Fixture = ScriptedPage;

} // namespace

class RecordsListTest : public QObject
{
    Q_OBJECT

private slots:
    // A page is 50 rows. No total is passed in, so "next" can be judged only by whether the
    // current page is full, and "previous" by whether the offset is above zero; loading switches
    // both off.
    void pagerRules_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("next");
        QTest::newRow("first full page") << 0 << 50 << false << false << "Página 1" << true;
        // Offset 100 divided by 50 gives 2, and counting from 1 makes it page 3. Seven rows are
        // fewer than 50, so there is no next page.
        QTest::newRow("third page, last") << 100 << 7 << false << true << "Página 3" << false;
        // With exactly 50 rows the pager cannot know that nothing follows, so it allows the step;
        // the next row is where the user then lands.
        QTest::newRow("a full page may be the last") << 50 << 50 << false << true << "Página 2" << true;
        QTest::newRow("empty page after a full one") << 100 << 0 << false << true << "Página 3" << false;
        QTest::newRow("nothing moves while loading") << 50 << 50 << true << false << "Página 2" << false;
        QTest::newRow("one short of a full page") << 0 << 49 << false << false << "Página 1" << false;
    }
    void pagerRules()
    {
        QFETCH(int, offset);
        QFETCH(int, rows);
        QFETCH(bool, loading);
        QFETCH(bool, previous);
        QFETCH(QString, label);
        QFETCH(bool, next);
        const PagerState state = pagerState(offset, rows, loading);
        QCOMPARE(state.previousEnabled, previous);
        QCOMPARE(state.pageLabel, label);
        QCOMPARE(state.nextEnabled, next);
        // The target offsets are computed even when a button is disabled, so they must not be
        // taken as a sign that the move is allowed.
        QCOMPARE(state.nextOffset, offset + 50);
        // The lower bound keeps the first page at 0, where 0 - 50 would give a negative offset.
        QCOMPARE(state.previousOffset, std::max(0, offset - 50));
    }

    void pagerButtonsAskForTheNeighbouringPages()
    {
        Fixture f;
        f.host.setRoute(QStringLiteral("payments"));
        f.host.setRows(page(50));
        RecordsList list(f.host, f.credit, {});
        QSignalSpy asked(&list, &RecordsList::pageRequested);
        // Offset 50 makes this the second page, and its 50 rows enable the next button, so both
        // clicks below count.
        list.sync(50, false);
        auto *previous = list.findChild<QPushButton *>(QStringLiteral("recordsPrevious"));
        auto *next = list.findChild<QPushButton *>(QStringLiteral("recordsNext"));
        QCOMPARE(list.findChild<QLabel *>(QStringLiteral("recordsPage"))->text(), QStringLiteral("Página 2"));
        QTest::mouseClick(previous, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).at(0).toInt(), 0);
        // The second click asks for 50 + 50 = 100 although the first one asked for 0: a request
        // does not move the list until sync is called with a new offset.
        QCOMPARE(asked.at(1).at(0).toInt(), 100);

        f.host.setRows(page(3));
        list.sync(0, false);
        QVERIFY(!previous->isEnabled());
        // Three rows at offset 0 leave no page on either side. A click on a disabled button is
        // ignored, so the count of requests stays at 2.
        QVERIFY(!next->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(asked.size(), 2);
    }

    void emptyCardOnlyWhenNothingIsLoading()
    {
        Fixture f;
        f.host.setRoute(QStringLiteral("documents"));
        RecordsList list(f.host, f.credit, {});
        // A child widget reports isVisible as false while its window is hidden, so without show()
        // the positive checks below could not pass.
        list.show();
        // There are no rows yet, but a load is running, so the list must not claim that nothing
        // was found.
        list.sync(0, true);
        QVERIFY(!list.emptyCard()->isVisible());
        list.sync(0, false);
        QVERIFY(list.emptyCard()->isVisible());
        QVERIFY(!list.table()->isVisible());
        QCOMPARE(list.emptyCard()->findChild<QLabel *>()->text(), QStringLiteral("Nenhum registo encontrado."));
        // The pager stays, on page 1.
        QVERIFY(list.pager()->isVisible());
        f.host.setRows(page(1));
        list.sync(0, false);
        QVERIFY(!list.emptyCard()->isVisible());
        QVERIFY(list.table()->isVisible());
    }

    void tableShowsChosenColumnsAndActions()
    {
        Fixture f;
        f.host.setRoute(QStringLiteral("payments"));
        // phone is written before notes and therefore takes the fifth and last data column; notes
        // is left out. The actions column is added after the five and does not count towards the
        // limit.
        f.host.setRows({{{"id", kId}, {"name", "Ana"}, {"status", "active"}, {"amount_cents", 150000},
                         {"created_at", "2026-03-05T10:00:00Z"}, {"phone", "841234567"}, {"notes", "x"}}});
        RecordsList list(f.host, f.credit, {});
        list.sync(0, false);
        const RecordsTableModel &model = list.table()->model();
        QStringList headings;
        for (int column = 0; column < model.columnCount(); ++column)
            headings << model.headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headings, (QStringList{QStringLiteral("NOME"), QStringLiteral("ESTADO"), QStringLiteral("MONTANTE"),
                                        QStringLiteral("CRIADO EM"), QStringLiteral("TELEFONE"),
                                        QStringLiteral("ACÇÕES")}));
        // Column 2 is the amount: 150000 cents make 1.500,00 MT. The model returns text that is
        // already formatted, not the raw number.
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("1.500,00 MT"));
        QCOMPARE(model.data(model.index(0, 4)).toString(), QStringLiteral("+258 84 123 4567"));
        // A manager on payments may reverse; the host's role decides.
        QCOMPARE(menuEntries(list.findChild<QToolButton *>(QStringLiteral("recordActions0"))),
                 (QStringList{QStringLiteral("Detalhes"), QStringLiteral("Estornar pagamento")}));
        f.host.setRole(QStringLiteral("operator"));
        // The new role shows after the next sync. The button is looked up again afterwards instead
        // of reusing the one found before it.
        list.sync(0, false);
        QCOMPARE(menuEntries(list.findChild<QToolButton *>(QStringLiteral("recordActions0"))),
                 QStringList{QStringLiteral("Detalhes")});
    }

    // With no data column left, the row must still be reachable, so the actions column remains as
    // the only one.
    void rowsWithOnlyHiddenKeysShowOnlyActions()
    {
        Fixture f;
        f.host.setRows({{{"id", kId}, {"version", 2}, {"client_id", kId}}});
        RecordsList list(f.host, f.credit, {});
        list.sync(0, false);
        QCOMPARE(list.table()->model().columnCount(), 1);
        QCOMPARE(list.table()->model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("ACÇÕES"));
    }

    // Both rows have the same id, so the entry has to act on the row its button belongs to and not
    // search by id, which could return the first one.
    void chosenMenuEntryRunsOnThatRow()
    {
        Fixture f;
        f.host.setRoute(QStringLiteral("users"));
        f.host.setRows({{{"id", kId}, {"name", "Primeiro"}}, {{"id", kId}, {"name", "Segundo"}}});
        RecordsList list(f.host, f.credit, {});
        list.sync(0, false);
        // Button names count rows from 0, so recordActions1 belongs to the second row.
        auto *button = list.findChild<QToolButton *>(QStringLiteral("recordActions1"));
        button->menu()->actions().first()->trigger();
        // Retries while events are processed, because the details need not have been shown by the
        // time trigger() returns.
        QTRY_COMPARE(f.host.detailsShown().size(), 1);
        QCOMPARE(f.host.detailsShown().first().record.at("name"), Json("Segundo"));
    }

    void detailEntriesLeaveOutIdsAndNesting()
    {
        // One key for each case: an id, a foreign id, a null, an object, an array, a boolean and
        // plain text.
        const Json record = {{"id", kId},
                             {"name", "Ana Mussa"},
                             {"client_id", kId},
                             {"address", nullptr},
                             {"snapshot", {{"a", 1}}},
                             {"lines", Json::array({1})},
                             {"active", true},
                             {"notes", "Cliente antiga"}};
        const QList<QPair<QString, QString>> entries = detailEntries(record);
        // Entries keep the order of the record. A null stays as a dash instead of being dropped,
        // while ids, objects and arrays disappear. address and notes have no label, so their keys
        // stand in for one.
        QCOMPARE(entries, (QList<QPair<QString, QString>>{{QStringLiteral("Nome"), QStringLiteral("Ana Mussa")},
                                                          {QStringLiteral("address"), QStringLiteral("—")},
                                                          {QStringLiteral("Activo"), QStringLiteral("Sim")},
                                                          {QStringLiteral("notes"), QStringLiteral("Cliente antiga")}}));
    }

    // The first part is name, then legal_name, then trading_name, then a general word; the second
    // is code, then number, then a dash.
    void detailSubtitles_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("name and code") << Json{{"name", "Ana"}, {"code", "CL-7"}} << "Ana · CL-7";
        QTest::newRow("legal name") << Json{{"legal_name", "Machamba Lda"}, {"trading_name", "Machamba"}}
                                    << "Machamba Lda · —";
        QTest::newRow("trading name") << Json{{"trading_name", "Machamba"}, {"number", 12}} << "Machamba · 12";
        // The id is never used as a substitute for a missing name or code.
        QTest::newRow("no name") << Json{{"id", kId}} << "Registo · —";
        // The choice goes by whether the key is present, not by whether it has text, so an empty
        // name still hides legal_name.
        QTest::newRow("an empty name is kept") << Json{{"name", ""}, {"legal_name", "X"}} << " · —";
    }
    void detailSubtitles()
    {
        QFETCH(Json, record);
        QFETCH(QString, subtitle);
        QCOMPARE(detailSubtitle(record), subtitle);
    }

    // A loan's instalments, handed over as the record's "schedule", show as
    // a table of the server's figures, one row each.
    void aScheduleShowsAsATableOfInstallments()
    {
        // The second instalment differs on purpose: its number is a string and it has no status,
        // to show that both are handled.
        const Json schedule = Json::array(
            {Json{{"number", 1}, {"due_date", "2027-01-15"}, {"principal_cents", 100000}, {"interest_cents", 15000},
                  {"paid_cents", 115000}, {"remaining_cents", 0}, {"status", "paid"}},
             Json{{"number", "2"}, {"due_date", "2027-02-15"}, {"principal_cents", 100000}, {"interest_cents", 15000},
                  {"paid_cents", 0}, {"remaining_cents", 115000}}});
        // The dialog is created without a parent, so nothing else would delete it and the
        // unique_ptr owns it.
        std::unique_ptr<PremiumDialog> dialog(
            recordDetailsDialog(Json{{"schedule", schedule}}, QStringLiteral("Plano de prestações"), nullptr));
        auto *table = dialog->findChild<QTableView *>(QStringLiteral("recordDetailsSchedule"));
        QVERIFY(table);
        const QAbstractItemModel *model = table->model();
        QCOMPARE(model->rowCount(), 2);
        QStringList headers;
        for (int column = 0; column < model->columnCount(); ++column)
            headers << model->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{QStringLiteral("Nº"), QStringLiteral("Vencimento"), QStringLiteral("Capital"),
                                       QStringLiteral("Juros"), QStringLiteral("Pago"), QStringLiteral("Em dívida"),
                                       QStringLiteral("Estado")}));
        QStringList second;
        // Stops before the status column, whose missing value is checked separately below and must
        // show as a dash.
        for (int column = 0; column < 6; ++column)
            second << model->index(1, column).data().toString();
        QCOMPARE(second, (QStringList{QStringLiteral("2"), QStringLiteral("15/02/2027"), QStringLiteral("1.000,00 MT"),
                                      QStringLiteral("150,00 MT"), QStringLiteral("0,00 MT"),
                                      QStringLiteral("1.150,00 MT")}));
        QCOMPARE(model->index(1, 6).data().toString(), QStringLiteral("—"));
        // The alignment value may carry a vertical flag as well, so it is masked and only the
        // right-hand flag is compared.
        QCOMPARE(model->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
                 Qt::AlignRight);
        // A record without a schedule keeps its tiles alone.
        std::unique_ptr<PremiumDialog> plain(recordDetailsDialog(Json{{"name", "Ana"}}, QStringLiteral("Detalhes"), nullptr));
        QVERIFY(!plain->findChild<QTableView *>(QStringLiteral("recordDetailsSchedule")));
    }

    void detailDialogShowsTilesAndCloses()
    {
        Fixture f;
        QStringList shown;
        QString title;
        QString subtitle;
        // The texts are copied in the first step because they must be read while the dialog is
        // open; the click on Done closes it and lets the await return. The captured variables live
        // until the end of the test.
        f.dialogs.expect(QStringLiteral("recordDetails"),
                         {[&](QDialog &dialog) {
                              shown = dialog.findChild<DetailFields *>(QStringLiteral("recordDetailsFields"))->shownValues();
                              title = dialog.findChild<QLabel *>(QStringLiteral("premiumTitleLabel"))->text();
                              subtitle = dialog.findChild<QLabel *>(QStringLiteral("premiumSubtitleLabel"))->text();
                          },
                          steps::click(QStringLiteral("recordDetailsDone"))});
        const Json record = {{"id", kId}, {"name", "Ana"}, {"code", "CL-7"}, {"balance_cents", -1050}};
        QVERIFY(await(openRecordDetails(f.dialogs, f.host.dialogParent(), record, QStringLiteral("Cliente"))).ok());
        QVERIFY2(f.dialogs.failures().isEmpty(), qPrintable(f.dialogs.failures().join(u'\n')));
        QCOMPARE(title, QStringLiteral("Cliente"));
        QCOMPARE(subtitle, QStringLiteral("Ana · CL-7"));
        // Three values for four keys: the id is left out, and -1050 cents are shown as -10,50 MT.
        QCOMPARE(shown, (QStringList{QStringLiteral("Ana"), QStringLiteral("CL-7"), QStringLiteral("-10,50 MT")}));
    }

    void detailDialogOfAGoneScreenShowsNothing()
    {
        Fixture f;
        // QPointer resets itself to null when the widget is destroyed at the end of the inner
        // block. The call below therefore gets a null parent, and must return ok without opening a
        // dialog.
        QPointer<QWidget> gone;
        {
            QWidget screen;
            gone = &screen;
        }
        QVERIFY(await(openRecordDetails(f.dialogs, gone, Json{{"name", "Ana"}})).ok());
        QCOMPARE(f.dialogs.shown(), QStringList());
    }
};

QTEST_MAIN(RecordsListTest)
#include "records_list_test.moc"
