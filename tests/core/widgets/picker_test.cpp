/*
 * Drives the picker dialog through its own buttons and fields, with a fake repository in place of
 * a server. Each test sets the repository's answer, a function from request path to JSON, lets the
 * picker load, and then compares the visible widgets with the paths the repository recorded. Loads
 * finish in a later turn of the event loop, so the state read straight after a click is the
 * loading state, and a wait on isLoading() comes before the rows are checked. The last test checks
 * the label function without a dialog.
 */
#include "core/widgets/picker.h"

#include "fake_repository.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// Lets the "record" column of recordLabels hold Json values in a QVariant.
Q_DECLARE_METATYPE(Json)

namespace {

// Looks through all descendants by object name and type. The result is null when there is no such
// widget, which paymentAccountsAreListedWhole uses to show that a control is absent.
template<typename T>
T *child(QWidget &parent, const char *name)
{
    return parent.findChild<T *>(QString::fromUtf8(name));
}

// Pages of a collection of `total` records, by the offset in the path.
std::function<Json(const QString &)> collectionOf(int total)
{
    // The total is captured by value because the function outlives this call. With 60 records,
    // offset 50 gives ten records starting at number 51; at or past the end the count is held at
    // 0, and a path without an offset reads as offset 0.
    return [total](const QString &path) {
        const QUrlQuery query(QUrl(path).query());
        const int offset = query.queryItemValue(QStringLiteral("offset")).toInt();
        return recordPage(offset + 1, qBound(0, total - offset, Picker::pageSize));
    };
}

} // namespace

class PickerTest : public QObject
{
    Q_OBJECT

private slots:
    void pagesForwardAndBack()
    {
        QWidget window;
        FakeRepository repository;
        repository.answer = collectionOf(50); // exactly one full page
        Picker picker(repository, QStringLiteral("clients"), QStringLiteral("Cliente"), &window);
        picker.show();
        auto *next = child<QPushButton>(picker, "pickerNext");
        auto *previous = child<QPushButton>(picker, "pickerPrevious");
        // Nothing has run the event loop yet, so the first read is still pending and paging must
        // be blocked.
        QVERIFY(picker.isLoading());
        QVERIFY(!next->isEnabled());
        QTRY_VERIFY(!picker.isLoading());
        QCOMPARE(child<QListWidget>(picker, "pickerList")->count(), 50);
        QVERIFY(next->isEnabled()); // a full page offers "Seguinte" even when nothing follows
        QVERIFY(!previous->isEnabled());

        QTest::mouseClick(next, Qt::LeftButton);
        QTRY_VERIFY(!picker.isLoading());
        // The offset moves by a whole page even though the collection ends exactly there, which
        // gives an empty page with only the way back open.
        QCOMPARE(picker.offset(), 50);
        QCOMPARE(repository.requested.last(),
                 QStringLiteral("/clients?limit=50&offset=50&q=&sort=created_at&direction=desc"));
        QVERIFY(child<QLabel>(picker, "pickerEmpty")->isVisible());
        QCOMPARE(child<QLabel>(picker, "pickerEmpty")->text(), QStringLiteral("Nenhum registo encontrado."));
        QVERIFY(!next->isEnabled());
        QVERIFY(previous->isEnabled());

        QTest::mouseClick(previous, Qt::LeftButton);
        QTRY_VERIFY(!picker.isLoading());
        QCOMPARE(picker.offset(), 0);
        QCOMPARE(child<QListWidget>(picker, "pickerList")->count(), 50);
        // Three reads for three page views: going back asks the repository again instead of
        // reusing the rows it had.
        QCOMPARE(repository.requested.size(), 3);
    }

    void searchSortAndDirectionStartAgainAtTheFirstPage()
    {
        QWidget window;
        FakeRepository repository;
        repository.answer = collectionOf(120);
        Picker picker(repository, QStringLiteral("loans"), QStringLiteral("Crédito"), &window);
        picker.show();
        QTRY_VERIFY(!picker.isLoading());
        QTest::mouseClick(child<QPushButton>(picker, "pickerNext"), Qt::LeftButton);
        QTRY_VERIFY(!picker.isLoading());

        // The spaces around the text are trimmed before the request and the inner one is encoded
        // as "+". The picker is on the second page here, so the offset of 0 that follows shows
        // that a search starts again.
        child<QLineEdit>(picker, "pickerSearch")->setText(QStringLiteral("  Ana Maria "));
        QTest::keyClick(child<QLineEdit>(picker, "pickerSearch"), Qt::Key_Return);
        QTRY_VERIFY(!picker.isLoading());
        QCOMPARE(repository.requested.last(),
                 QStringLiteral("/loans?limit=50&offset=0&q=Ana+Maria&sort=created_at&direction=desc"));

        QTest::mouseClick(child<QPushButton>(picker, "pickerNext"), Qt::LeftButton);
        QTRY_VERIFY(!picker.isLoading());
        // Paging keeps the search text as it stands, submitted or not.
        QCOMPARE(repository.requested.last(),
                 QStringLiteral("/loans?limit=50&offset=50&q=Ana+Maria&sort=created_at&direction=desc"));

        auto *sort = child<QComboBox>(picker, "pickerSort");
        // Setting the index from code does not emit activated(), which QComboBox sends for a
        // choice made by the user, so the signal is emitted by hand.
        sort->setCurrentIndex(3);
        emit sort->activated(3);
        QTRY_VERIFY(!picker.isLoading());
        QCOMPARE(repository.requested.last(),
                 QStringLiteral("/loans?limit=50&offset=0&q=Ana+Maria&sort=amount_cents&direction=desc"));

        auto *direction = child<QToolButton>(picker, "pickerDirection");
        // The tooltip names the order now in force, not the one a click would bring: it goes with
        // "desc" here and changes together with "asc" below.
        QCOMPARE(direction->toolTip(), QStringLiteral("Mais recentes primeiro"));
        QTest::mouseClick(direction, Qt::LeftButton);
        QTRY_VERIFY(!picker.isLoading());
        QCOMPARE(direction->toolTip(), QStringLiteral("Mais antigos primeiro"));
        QCOMPARE(repository.requested.last(),
                 QStringLiteral("/loans?limit=50&offset=0&q=Ana+Maria&sort=amount_cents&direction=asc"));
    }

    void aFailedPageKeepsThePreviousRows()
    {
        QWidget window;
        FakeRepository repository;
        repository.answer = collectionOf(60);
        Picker picker(repository, QStringLiteral("clients"), QStringLiteral("Cliente"), &window);
        picker.show();
        QTRY_VERIFY(!picker.isLoading());
        // The answer is swapped after the first page has loaded, so the failure meets a picker
        // that already has rows to keep.
        repository.answer = [](const QString &) -> Json { throw ApiFailure(QStringLiteral("Sem resposta do servidor."), 0); };
        QTest::mouseClick(child<QPushButton>(picker, "pickerNext"), Qt::LeftButton);
        QTRY_VERIFY(!picker.isLoading());
        // The failure's message is kept as the picker's error and shown unchanged in the label.
        QCOMPARE(picker.error().value_or(QString()), QStringLiteral("Sem resposta do servidor."));
        QVERIFY(child<QLabel>(picker, "pickerError")->isVisible());
        QCOMPARE(child<QLabel>(picker, "pickerError")->text(), QStringLiteral("Sem resposta do servidor."));
        // The second page would have had 10 rows, so 50 shows that the first page is still listed.
        QCOMPARE(child<QListWidget>(picker, "pickerList")->count(), 50);
    }

    void aRowCannotBeChosenWhileLoading()
    {
        QWidget window;
        FakeRepository repository;
        repository.answer = collectionOf(60);
        Picker picker(repository, QStringLiteral("clients"), QStringLiteral("Cliente"), &window);
        picker.show();
        QTRY_VERIFY(!picker.isLoading());
        auto *list = child<QListWidget>(picker, "pickerList");
        QTest::mouseClick(child<QPushButton>(picker, "pickerNext"), Qt::LeftButton);
        // Checked before the event loop runs again: the old rows are still there but disabled, so
        // a click cannot choose a record from the page being left.
        QVERIFY(picker.isLoading());
        QVERIFY(!list->isEnabled());
        QTRY_VERIFY(!picker.isLoading());
        // The second page starts at record 51, so the row at index 2 is record 53. The choice must
        // come from the new page and not from the rows listed before it.
        emit list->itemClicked(list->item(2));
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QCOMPARE(QString::fromStdString(picker.chosen()->at("name").get<std::string>()), QStringLiteral("Cliente 53"));
    }

    void paymentAccountsAreListedWhole()
    {
        QWidget window;
        FakeRepository repository;
        // This answer is a bare array with one account, and the path is asked for without limit,
        // offset or sort.
        repository.answer = [](const QString &) {
            return Json::array({{{"id", "a"}, {"name", "Caixa"}, {"currency", "MZN"}}});
        };
        Picker picker(repository, QStringLiteral("payment-accounts"), QStringLiteral("Conta"), &window);
        picker.show();
        QTRY_VERIFY(!picker.isLoading());
        QCOMPARE(repository.requested, QStringList{QStringLiteral("/payment-accounts")});
        // The search field and the paging buttons are not merely hidden: they do not exist for
        // this collection, so code that looks them up must allow for null.
        QVERIFY(!child<QLineEdit>(picker, "pickerSearch"));
        QVERIFY(!child<QPushButton>(picker, "pickerNext"));
        auto *list = child<QListWidget>(picker, "pickerList");
        QCOMPARE(list->item(0)->text(), QStringLiteral("Caixa"));
        // The second line of a row is kept under its own item role; for an account it is the
        // currency.
        QCOMPARE(list->item(0)->data(Picker::SubtitleRole).toString(), QStringLiteral("MZN"));
    }

    void closingGivesNothing()
    {
        QWidget window;
        FakeRepository repository;
        Picker picker(repository, QStringLiteral("clients"), QStringLiteral("Cliente"), &window);
        picker.show();
        QTest::mouseClick(child<QPushButton>(picker, "pickerClose"), Qt::LeftButton);
        QCOMPARE(picker.result(), int(QDialog::Rejected));
        QVERIFY(!picker.chosen());
        // The first page was still being read: it ends here, into a closed
        // dialog that still chooses nothing, and never into the next test.
        QTRY_COMPARE(repository.readsInFlight(), 0);
        QVERIFY(!picker.chosen());
    }

    void aLoadThatEndsAfterTheDialogIsGoneChangesNothing()
    {
        QWidget window;
        FakeRepository repository;
        repository.answer = collectionOf(10);
        // Made with new so that it can be deleted while its read is pending. It is never shown, so
        // the single request recorded below comes from construction alone.
        auto *picker = new Picker(repository, QStringLiteral("clients"), QStringLiteral("Cliente"), &window);
        delete picker;
        QTest::qWait(30); // the read completes into a frame whose dialog is gone
        QCOMPARE(repository.requested.size(), 1);
    }

    void recordLabels_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("label");
        // The name wins over the code when a record has both.
        QTest::newRow("name") << Json{{"name", "Ana"}, {"code", "CL-1"}} << QStringLiteral("Ana");
        // A number is accepted as a name and turned into text.
        QTest::newRow("numeric name") << Json{{"name", 42}} << QStringLiteral("42");
        QTest::newRow("code that is an id gives way to the reference")
            << Json{{"code", "3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0b"}, {"reference", "REF-9"}} << QStringLiteral("REF-9");
        // The text "null" counts as no code at all, so the label falls through to the number.
        QTest::newRow("\"null\" code") << Json{{"code", "null"}, {"number", "N-1"}} << QStringLiteral("N-1");
        // An id is no label for a person to read: a record with nothing else gives an empty
        // string.
        QTest::newRow("nothing") << Json{{"id", "x"}} << QString();
    }

    void recordLabels()
    {
        QFETCH(Json, record);
        QFETCH(QString, label);
        QCOMPARE(resourceLabel(record), label);
    }
};

QTEST_MAIN(PickerTest)
#include "picker_test.moc"
