/*
 * Exercises choosing one record from a searchable list, from the matching and labelling functions
 * up to the field and the dialog it opens. The dialog tests queue named steps on a scripted
 * service, click the field's input and wait until the steps have run. The steps have to be queued
 * before that click, and what they read from the dialog is stored in locals and compared
 * afterwards.
 */
#include "features/credit/presentation/stage_form/stage_selector.h"

#include "support/scripted_dialog_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>

using namespace testing_support;

using Records = QList<QPair<QString, QString>>;
// Registers the enum with Qt's meta-type system, through which addColumn and QFETCH carry the kind
// column.
Q_DECLARE_METATYPE(SelectorKind)

namespace {

// Keys are the positions as text, and tests rely on this order when they index the list. The
// labels share parts on purpose, so a search can find one, two or all three.
const QList<SelectorItem> kProcesses{{u"0"_qs, u"PED-2026-000012 · Ana Machava"_qs},
                                     {u"1"_qs, u"PED-2026-000013 · Rui Sitoe"_qs},
                                     {u"2"_qs, u"EMP-2026-000004 · Loja Central"_qs}};

// Keeps the order of the items, so comparing two results also checks the order.
QStringList labels(const QList<SelectorItem> &items)
{
    QStringList out;
    for (const SelectorItem &item : items)
        out << item.label;
    return out;
}

// setText emits textChanged but not textEdited, so a filter tied to textEdited alone would not
// notice this step.
ScriptedDialogService::Step search(const QString &text)
{
    // The text is captured by value because the step runs after this function has returned.
    return [text](QDialog &dialog) {
        auto *edit = dialog.findChild<QLineEdit *>(u"stageSelectorSearch"_qs);
        // QVERIFY returns only from this lambda, not from the test, which therefore checks the
        // outcome again at its end.
        QVERIFY(edit);
        edit->setText(text);
    };
}

// The row counts within the list as it is filtered when the step runs, not within all the items.
ScriptedDialogService::Step clickRow(int row)
{
    return [row](QDialog &dialog) {
        auto *list = dialog.findChild<QListWidget *>(u"stageSelectorList"_qs);
        QVERIFY(list && row < list->count());
        // visualItemRect gives viewport coordinates, so the click goes to the viewport rather than
        // to the list widget.
        const QRect box = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    };
}

} // namespace

class StageSelectorTest : public QObject
{
    Q_OBJECT

private slots:
    void searchMatches_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("blank finds all") << u"   "_qs << labels(kProcesses);
        // Upper case LOJA still finds "Loja Central", so matching ignores case.
        QTest::newRow("capitals and blanks around") << u" LOJA "_qs << QStringList{u"EMP-2026-000004 · Loja Central"_qs};
        // The text sits inside both PED numbers, while the EMP label reads 2026-00000 at that
        // place and is left out.
        QTest::newRow("anywhere inside") << u"2026-00001"_qs
            << QStringList{u"PED-2026-000012 · Ana Machava"_qs, u"PED-2026-000013 · Rui Sitoe"_qs};
        QTest::newRow("nothing") << u"Zacarias"_qs << QStringList();
    }
    void searchMatches()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        QCOMPARE(labels(matchingItems(kProcesses, search)), found);
    }

    void namesakesReadApart_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("distinct names stay as they are")
            << Records{{u"a1b2c3d4-0000"_qs, u"Ana"_qs}, {u"e5f6a7b8-0000"_qs, u"Rui"_qs}}
            << QStringList{u"Ana"_qs, u"Rui"_qs};
        // Only the repeated "Ana" is extended, by the eight characters before the dash of its id;
        // "Rui" stays bare.
        QTest::newRow("namesakes get their ids' start")
            << Records{{u"a1b2c3d4-0000"_qs, u"Ana"_qs},
                                              {u"e5f6a7b8-0000"_qs, u"Rui"_qs},
                                              {u"0f0f0f0f-0000"_qs, u"Ana"_qs}}
            << QStringList{u"Ana · a1b2c3d4"_qs, u"Rui"_qs, u"Ana · 0f0f0f0f"_qs};
        // Empty ids cannot tell the two apart, so they are counted from 1.
        QTest::newRow("namesakes without ids get their place")
            << Records{{QString(), u"Marta · manager"_qs}, {QString(), u"Marta · manager"_qs}}
            << QStringList{u"Marta · manager · n.º 1"_qs, u"Marta · manager · n.º 2"_qs};
        // Whole names are compared: the shared "Ana" does not matter because the codes differ.
        QTest::newRow("a name with its code is no namesake")
            << Records{{u"a1"_qs, u"Ana · CL-1"_qs}, {u"b2"_qs, u"Ana · CL-2"_qs}}
            << QStringList{u"Ana · CL-1"_qs, u"Ana · CL-2"_qs};
    }
    void namesakesReadApart()
    {
        QFETCH(Records, records);
        QFETCH(QStringList, shown);
        const QList<SelectorItem> items = distinctItems(records);
        QCOMPARE(labels(items), shown);
        // Keys stay the full ids in record order, even where the label shows a shortened one.
        for (int position = 0; position < items.size(); ++position)
            QCOMPARE(items[position].key, records[position].first);
    }

    void aRowIsChosen()
    {
        ScriptedDialogService dialogs;
        QWidget window;
        StageSelectorField field(dialogs, SelectorKind::Searchable, u"Processo / contrato"_qs, u"process"_qs, &window);
        field.setItems(kProcesses);
        field.setValue(u"0"_qs, kProcesses[0].label);
        // Created after setValue, so only signals from the choice itself are counted.
        QSignalSpy chosen(&field, &StageSelectorField::chosen);
        QStringList listed;
        // The steps run in this order. The list is read between search and click, while the
        // filtered rows are on display.
        dialogs.expect(u"stageSelectorDialog"_qs,
                       {[&](QDialog &dialog) {
                            auto *title = dialog.findChild<QLabel *>(u"stageSelectorTitle"_qs);
                            QCOMPARE(title->text(), u"Selecionar Processo / contrato"_qs);
                        },
                        search(u"sitoe"_qs),
                        [&](QDialog &dialog) {
                            listed = labels(static_cast<StageSelectorDialog &>(dialog).shown());
                        },
                        clickRow(0)});
        QTest::mouseClick(field.findChild<QLineEdit *>(u"processInput"_qs), Qt::LeftButton);
        QTRY_COMPARE(chosen.count(), 1);
        QCOMPARE(dialogs.failures(), QStringList());
        QCOMPARE(listed, QStringList{u"PED-2026-000013 · Rui Sitoe"_qs});
        // Row 0 of the filtered list is the second record, so the key is "1": the choice follows
        // the item, not the row number.
        QCOMPARE(chosen.at(0).at(0).toString(), u"1"_qs);
        QCOMPARE(field.text(), u"PED-2026-000013 · Rui Sitoe"_qs);
    }

    void closingChangesNothingAndTheNextOpeningStartsAfresh()
    {
        ScriptedDialogService dialogs;
        QWidget window;
        StageSelectorField field(dialogs, SelectorKind::Searchable, u"Processo / contrato"_qs, u"process"_qs, &window);
        field.setItems(kProcesses);
        field.setValue(u"2"_qs, kProcesses[2].label);
        QSignalSpy chosen(&field, &StageSelectorField::chosen);
        // Had this search survived the closing, the second opening would list only Ana Machava.
        dialogs.expect(u"stageSelectorDialog"_qs, {search(u"Ana"_qs), dialog_steps::click(u"stageSelectorClose"_qs)});
        QStringList listed;
        // Starts non-empty, so the later comparison with an empty string also proves that the step
        // ran.
        QString searchText = u"unset"_qs;
        dialogs.expect(u"stageSelectorDialog"_qs,
                       {[&](QDialog &dialog) {
                            searchText = dialog.findChild<QLineEdit *>(u"stageSelectorSearch"_qs)->text();
                            listed = labels(static_cast<StageSelectorDialog &>(dialog).shown());
                        },
                        dialog_steps::click(u"stageSelectorClose"_qs)});
        QTest::mouseClick(field.findChild<QLineEdit *>(u"processInput"_qs), Qt::LeftButton);
        QTRY_COMPARE(dialogs.shown().size(), 1);
        // Waits until the dialog object is gone, not merely closed, before the field is clicked
        // again.
        QTRY_VERIFY(window.findChildren<StageSelectorDialog *>().isEmpty());
        QTest::mouseClick(field.findChild<QLineEdit *>(u"processInput"_qs), Qt::LeftButton);
        QTRY_COMPARE(dialogs.shown().size(), 2);
        QTRY_VERIFY(window.findChildren<StageSelectorDialog *>().isEmpty());
        QCOMPARE(dialogs.failures(), QStringList());
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(field.text(), u"EMP-2026-000004 · Loja Central"_qs);
        QCOMPARE(searchText, QString());
        QCOMPARE(listed, labels(kProcesses));
    }

    void emptyListsSayWhatIsMissing_data()
    {
        QTest::addColumn<SelectorKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("empty");
        QTest::newRow("process") << SelectorKind::Searchable << u"Selecionar Processo / contrato"_qs
                                 << u"Nenhum registo encontrado."_qs;
        // The client kind has its own title: the label passed to the dialog is the same in both
        // rows but does not appear here.
        QTest::newRow("client") << SelectorKind::Client << u"Selecionar cliente"_qs << u"Nenhum cliente encontrado."_qs;
    }
    void emptyListsSayWhatIsMissing()
    {
        QFETCH(SelectorKind, kind);
        QFETCH(QString, title);
        QFETCH(QString, empty);
        QWidget window;
        StageSelectorDialog dialog(kind, u"Processo / contrato"_qs, {}, QString(), &window);
        QCOMPARE(dialog.findChild<QLabel *>(u"stageSelectorTitle"_qs)->text(), title);
        auto *message = dialog.findChild<QLabel *>(u"stageSelectorEmpty"_qs);
        QCOMPARE(message->text(), empty);
        // The dialog is never shown, so isVisible would be false for both widgets; isHidden still
        // tells them apart.
        QVERIFY(!message->isHidden());
        QVERIFY(dialog.findChild<QListWidget *>(u"stageSelectorList"_qs)->isHidden());
    }
};

// Supplies main() with a QApplication. The moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(StageSelectorTest)
#include "stage_selector_test.moc"
