/*
 * Drives the search dialog, the function that opens it from a page and the search box of the top
 * bar, with a ScriptedRepository in place of the server. A typical test scripts its replies, shows
 * a dialog, sets the scope, types, waits until loading ends and then reads rows and labels back by
 * object name. Replies and holds must be in place before the event loop runs long enough for the
 * debounce to pass. What the user chose is read from answer(), which stays empty until something
 * is opened.
 */
#include "features/search/application/workspace_search.h"
#include "features/search/presentation/open_search.h"
#include "features/search/presentation/search_dialog.h"
#include "features/search/presentation/search_field.h"
#include "features/search/presentation/widgets/search_scope_button.h"
#include "features/workspace/presentation/pending/local_workspace_host.h"

#include "support/scripted_repository.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using panels_testing::LocalWorkspaceHost;
using namespace std::chrono_literals;

namespace {

// The pause between typing and the read. It must stay well below the five seconds that the QTRY
// macros wait by default, and above the time a few setText() calls take in a row.
constexpr auto kDebounce = 40ms;

// The order matters: rows are listed in it, and chipsFollowTheRolesAreas() removes indexes 1 to 3.
// Those are the three areas with a chip of their own; "dashboard" and "accounting-periods" have
// none.
QList<SearchArea> areas()
{
    const IconGlyph icon = fluentRegular(0xF134);
    return {{icon, u"dashboard"_qs, u"Início"_qs},
            {icon, u"clients"_qs, u"Clientes"_qs},
            {icon, u"requests"_qs, u"Pedidos de crédito"_qs},
            {icon, u"contracts"_qs, u"Contratos"_qs},
            {icon, u"accounting-periods"_qs, u"Períodos contabilísticos"_qs}};
}

QString searchPath(const QString &text, const QString &scope)
{
    return WorkspaceSearch::path(text, scope);
}

// New rows of a shown dialog appear once the event loop shows them.
void settle()
{
    // Delivers only what is already posted. It does not wait for the debounce or a reply, so tests
    // use the QTRY macros for those.
    QCoreApplication::sendPostedEvents();
}

QList<QPushButton *> rowsOf(QWidget &dialog)
{
    settle();
    QList<QPushButton *> rows;
    for (QPushButton *row : dialog.findChildren<QPushButton *>(u"searchRow"_qs)) {
        if (row->isVisibleTo(&dialog))
            rows << row;
    }
    return rows;
}

QStringList rowTitles(QWidget &dialog)
{
    QStringList titles;
    for (QPushButton *row : rowsOf(dialog))
        titles << row->findChild<QLabel *>(u"searchRowTitle"_qs)->text();
    return titles;
}

QString rowSubtitle(QPushButton *row)
{
    return row->findChild<QLabel *>(u"searchRowSubtitle"_qs)->text();
}

// Returns the text of the first visible label with that name, or an empty string if there is none,
// so a missing label fails the comparison.
QString visibleText(QWidget &dialog, const QString &name)
{
    settle();
    for (QLabel *label : dialog.findChildren<QLabel *>(name)) {
        if (label->isVisibleTo(&dialog))   // not one of an earlier list
            return label->text();
    }
    return QString();
}

// setText() replaces the whole text in one change and emits textChanged but not textEdited, so the
// dialog has to react to the former.
void typeText(WorkspaceSearchDialog &dialog, const QString &text)
{
    dialog.findChild<QLineEdit *>(u"searchTextEdit"_qs)->setText(text);
}

QStringList scopeChips(WorkspaceSearchDialog &dialog)
{
    QStringList chips;
    for (SearchScopeButton *chip : dialog.findChildren<SearchScopeButton *>())
        chips << chip->objectName();
    return chips;
}

} // namespace

class SearchDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // The areas scope works on the list given to the constructor alone. Filtering is immediate, so
    // no wait is needed after typing, and the check at the end shows that the repository was never
    // read.
    void areasAreFoundLocally()
    {
        ScriptedRepository repository;
        WorkspaceSearchDialog dialog(areas(), repository, nullptr, kDebounce);
        dialog.show();
        QCOMPARE(dialog.scope(), u"areas"_qs);
        QCOMPARE(visibleText(dialog, u"searchHeading"_qs), u"ACESSO RÁPIDO"_qs);
        QCOMPARE(rowTitles(dialog).size(), 5);
        QCOMPARE(rowSubtitle(rowsOf(dialog).first()), u"Abrir área de trabalho"_qs);

        typeText(dialog, u"periodos"_qs);
        QCOMPARE(visibleText(dialog, u"searchHeading"_qs), u"ÁREAS ENCONTRADAS"_qs);
        QCOMPARE(rowTitles(dialog), QStringList({u"Períodos contabilísticos"_qs}));

        typeText(dialog, u"xyz"_qs);
        QVERIFY(rowsOf(dialog).isEmpty());
        QCOMPARE(visibleText(dialog, u"searchMessageText"_qs), u"Nenhuma área encontrada. Experimente outro termo."_qs);
        // Enter with no match does nothing.
        QTest::keyClick(dialog.findChild<QLineEdit *>(u"searchTextEdit"_qs), Qt::Key_Return);
        QVERIFY(!dialog.answer());

        // Enter opens the matching area with an empty query, since the text only served to pick
        // the area.
        typeText(dialog, u"CLIENTES"_qs);
        QTest::keyClick(dialog.findChild<QLineEdit *>(u"searchTextEdit"_qs), Qt::Key_Return);
        QVERIFY(dialog.answer());
        QCOMPARE(*dialog.answer(), (SearchAnswer{u"clients"_qs, QString()}));
        QVERIFY(repository.reads().isEmpty());
    }

    void chipsFollowTheRolesAreas()
    {
        ScriptedRepository repository;
        WorkspaceSearchDialog all(areas(), repository, nullptr, kDebounce);
        QCOMPARE(scopeChips(all), QStringList({u"searchScope_areas"_qs, u"searchScope_clients"_qs,
                                               u"searchScope_requests"_qs, u"searchScope_contracts"_qs}));
        QList<SearchArea> narrow = areas();
        // Removing from the highest index down keeps the lower indexes valid. Starting with 1
        // would shift the rest, so 2 would then be "contracts" and 3 past the end.
        narrow.removeAt(3);
        narrow.removeAt(2);
        narrow.removeAt(1);
        WorkspaceSearchDialog few(narrow, repository, nullptr, kDebounce);
        QCOMPARE(scopeChips(few), QStringList({u"searchScope_areas"_qs}));
    }

    void typingQuicklySendsOneRequest()
    {
        ScriptedRepository repository;
        repository.answer(searchPath(u"ame"_qs, u"clients"_qs), Json::parse(R"([{"id": "c1", "title": "Amélia"}])"));
        WorkspaceSearchDialog dialog(areas(), repository, nullptr, kDebounce);
        dialog.show();
        dialog.setScope(u"clients"_qs);
        QCOMPARE(visibleText(dialog, u"searchMessageText"_qs), u"Introduza um nome ou referência para começar."_qs);
        typeText(dialog, u"a"_qs);
        typeText(dialog, u"am"_qs);
        typeText(dialog, u"ame "_qs);
        // Loading is already true while the debounce runs and before anything is read. The wait
        // below therefore cannot end too early.
        QVERIFY(dialog.loading());
        QVERIFY(repository.reads().isEmpty());
        QTRY_VERIFY(!dialog.loading());
        // Three changes lead to one read, for the last text with its blank trimmed: "ame " is sent
        // as "ame".
        QCOMPARE(repository.reads(), QStringList({searchPath(u"ame"_qs, u"clients"_qs)}));
        QCOMPARE(rowTitles(dialog), QStringList({u"Amélia"_qs}));
    }

    void aLateAnswerNeverCoversANewerOne()
    {
        ScriptedRepository repository;
        const QString slow = searchPath(u"am"_qs, u"clients"_qs);
        const QString fast = searchPath(u"ana"_qs, u"clients"_qs);
        // Holding the first path keeps its reply back until release(), which lets the second
        // search finish first.
        repository.hold(slow);
        repository.answer(slow, Json::parse(R"([{"id": "old", "title": "Antigo"}])"));
        repository.answer(fast, Json::parse(R"([{"id": "new", "title": "Ana"}])"));
        WorkspaceSearchDialog dialog(areas(), repository, nullptr, kDebounce);
        dialog.show();
        dialog.setScope(u"clients"_qs);
        typeText(dialog, u"am"_qs);
        // The first read must really be under way before the text changes. Otherwise the debounce
        // would swallow "am" and there would be no late answer to test.
        QTRY_COMPARE(repository.waiting(), 1);
        typeText(dialog, u"ana"_qs);
        QTRY_VERIFY(!dialog.loading());
        QCOMPARE(rowTitles(dialog), QStringList({u"Ana"_qs}));
        QVERIFY(repository.release(slow));
        // Nothing is expected to change, so there is no condition to wait for; the short pause
        // gives the late answer time to arrive.
        QTest::qWait(20);
        QCOMPARE(rowTitles(dialog), QStringList({u"Ana"_qs}));
    }

    // Going back to "Áreas" or closing the dialog while a search runs: the
    // spinner stops at once and the late answer changes nothing.
    void aSupersededSearchIsDropped_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("back to areas") << false;
        QTest::newRow("dialog closed") << true;
    }
    void aSupersededSearchIsDropped()
    {
        QFETCH(bool, close);
        ScriptedRepository repository;
        const QString path = searchPath(u"ame"_qs, u"clients"_qs);
        repository.hold(path);
        repository.answer(path, Json::parse(R"([{"id": "c1", "title": "Amélia"}])"));
        WorkspaceSearchDialog dialog(areas(), repository, nullptr, kDebounce);
        dialog.show();
        dialog.setScope(u"clients"_qs);
        typeText(dialog, u"ame"_qs);
        QTRY_COMPARE(repository.waiting(), 1);
        if (close)
            dialog.reject();
        else
            dialog.setScope(u"areas"_qs);
        // Checked without waiting: leaving the scope has to end the loading state itself, as the
        // read is still held.
        if (!close)
            QVERIFY(!dialog.loading());
        QVERIFY(repository.release(path));
        QTest::qWait(20);
        // Looks at the stored results and not at the rows, so a late answer kept out of sight
        // would fail too.
        QVERIFY(dialog.results().empty());
        QVERIFY(!dialog.answer());
    }

    void resultsOpenTheirRoute()
    {
        ScriptedRepository repository;
        // The result has neither title nor path, so the id becomes the title and the scope becomes
        // the route.
        repository.answer(searchPath(u"42"_qs, u"requests"_qs), Json::parse(R"([{"id": 42}])"));
        WorkspaceSearchDialog dialog(areas(), repository, nullptr, kDebounce);
        dialog.show();
        dialog.setScope(u"requests"_qs);
        typeText(dialog, u"42"_qs);
        QTRY_VERIFY(!dialog.loading());
        QCOMPARE(rowTitles(dialog), QStringList({u"42"_qs}));
        QCOMPARE(rowSubtitle(rowsOf(dialog).first()), u"Referência: 42"_qs);
        rowsOf(dialog).first()->click();
        QCOMPARE(*dialog.answer(), (SearchAnswer{u"requests"_qs, u"42"_qs}));
    }

    void enterOpensTheScopeWithTheText()
    {
        ScriptedRepository repository;
        repository.answer(searchPath(u"PC-0012"_qs, u"requests"_qs), Json::array());
        WorkspaceSearchDialog dialog(areas(), repository, nullptr, kDebounce);
        dialog.show();
        dialog.setScope(u"requests"_qs);
        // With no text, Enter does nothing.
        typeText(dialog, u"  "_qs);
        QTest::keyClick(dialog.findChild<QLineEdit *>(u"searchTextEdit"_qs), Qt::Key_Return);
        QVERIFY(!dialog.answer());
        QCOMPARE(dialog.scope(), u"requests"_qs);
        QVERIFY(dialog.isVisible());
        typeText(dialog, u" PC-0012 "_qs);
        // Enter comes straight after typing, before the debounce has passed. The answer is built
        // from the scope and the trimmed text, without waiting for results.
        QTest::keyClick(dialog.findChild<QLineEdit *>(u"searchTextEdit"_qs), Qt::Key_Return);
        QCOMPARE(*dialog.answer(), (SearchAnswer{u"requests"_qs, u"PC-0012"_qs}));
    }

    void theBoxHasTheFocusWhenTheDialogOpens()
    {
        ScriptedRepository repository;
        QWidget window;
        window.show();
        WorkspaceSearchDialog dialog(areas(), repository, &window, kDebounce);
        dialog.show();
        // focusWidget() is null while no window of the application is active, so the focus can
        // only be checked after this.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTRY_COMPARE(QApplication::focusWidget(), dialog.findChild<QLineEdit *>(u"searchTextEdit"_qs));
    }

    void aFailedSearchOffersARetry()
    {
        ScriptedRepository repository;
        const QString path = searchPath(u"ame"_qs, u"contracts"_qs);
        // The dialog shows its own fixed message, not the text of the failure scripted here.
        repository.fail(path, u"Serviço indisponível."_qs, 503);
        WorkspaceSearchDialog dialog(areas(), repository, nullptr, kDebounce);
        dialog.show();
        dialog.setScope(u"contracts"_qs);
        typeText(dialog, u"ame"_qs);
        QTRY_VERIFY(!dialog.loading());
        // value_or() turns a missing error into an empty string, which fails the comparison
        // instead of reading an empty optional.
        QCOMPARE(dialog.error().value_or(QString()), u"Não foi possível pesquisar. Tente novamente."_qs);
        QCOMPARE(visibleText(dialog, u"searchErrorText"_qs), u"Não foi possível pesquisar. Tente novamente."_qs);

        // Replaces the scripted failure for the same path, so the retry succeeds without any new
        // typing.
        repository.answer(path, Json::array());
        dialog.findChild<QPushButton *>(u"searchRetryButton"_qs)->click();
        QTRY_VERIFY(!dialog.loading());
        QVERIFY(!dialog.error());
        QCOMPARE(visibleText(dialog, u"searchMessageText"_qs), u"Nenhum resultado encontrado. Experimente outro termo."_qs);
        // One read failed and one came from the retry button.
        QCOMPARE(repository.reads().size(), 2);
    }

    // A window 1280 wide gets a dialog of 680, one 500 wide is filled across. The height stops at
    // 620: a window of 700 gives 620, one of 500 gives 476, which is 24 less. Taking 24 from 380
    // would leave 356, but 360 is expected there.
    void sizes_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("dialog");
        QTest::newRow("wide") << QSize(1280, 800) << QSize(680, 620);
        QTest::newRow("short") << QSize(1280, 380) << QSize(680, 360);
        QTest::newRow("compact") << QSize(500, 700) << QSize(500, 620);
        QTest::newRow("compact and short") << QSize(500, 500) << QSize(500, 476);
    }
    void sizes()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, dialog);
        QCOMPARE(WorkspaceSearchDialog::sizeFor(window), dialog);
    }

    // Opens the dialog three times through the same host: with an allowed route, a forbidden one
    // and a busy page. Only the first may reach the callback, so the list of applied answers stays
    // at one entry.
    void thePageTakesOnlyAnAllowedAnswer()
    {
        ScriptedRepository repository;
        LocalWorkspaceHost host(repository);
        QList<SearchAnswer> applied;
        // Plays the user inside the opened dialog: it filters down to "Clientes" and emits
        // returnPressed directly, as Enter in the box would.
        const auto pickClients = [](QDialog &dialog) {
            dialog.findChild<QLineEdit *>(u"searchTextEdit"_qs)->setText(u"clientes"_qs);
            emit dialog.findChild<QLineEdit *>(u"searchTextEdit"_qs)->returnPressed();
        };

        // The expected dialog and its action are registered before the call, because waitFor()
        // returns only when the whole opening has finished.
        host.dialogService.expect(u"workspaceSearchDialog"_qs, {pickClients});
        QCoro::waitFor(openWorkspaceSearch(host, areas(), [&applied](SearchAnswer answer) { applied << answer; }));
        QCOMPARE(applied, QList<SearchAnswer>({SearchAnswer{u"clients"_qs, QString()}}));

        // A route the role may not open is ignored.
        host.forbidden << u"clients"_qs;
        host.dialogService.expect(u"workspaceSearchDialog"_qs, {pickClients});
        QCoro::waitFor(openWorkspaceSearch(host, areas(), [&applied](SearchAnswer answer) { applied << answer; }));
        QCOMPARE(applied.size(), 1);

        // A busy page opens no dialog at all.
        host.setBusy(true);
        QCoro::waitFor(openWorkspaceSearch(host, areas(), [&applied](SearchAnswer answer) { applied << answer; }));
        // Two dialogs for three calls: the forbidden route was still shown and answered, while the
        // busy page stopped before showing one.
        QCOMPARE(host.dialogService.shown().size(), 2);
        QVERIFY(host.dialogService.failures().isEmpty());
    }

    // The box holds no search of its own; a click only emits activated, and whoever listens opens
    // the dialog.
    void theTopBarBoxAsksForTheDialog()
    {
        WorkspaceSearchField field;
        field.show();
        QCOMPARE(field.size(), QSize(380, 36));
        QCOMPARE(field.toolTip(), u"Pesquisar"_qs);
        QSignalSpy asked(&field, &WorkspaceSearchField::activated);
        QTest::mouseClick(&field, Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        // The "⌘K" hint is only a label: the key does nothing here.
        QTest::keyClick(&field, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(asked.size(), 1);
    }
};

QTEST_MAIN(SearchDialogTest)
#include "search_dialog_test.moc"
