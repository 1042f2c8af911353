/*
 * Drives the editors of a settings section as a user would, with keys, clicks and scripted
 * dialogs, and checks where each edit ends up. An edit goes from the editor to the controller's
 * draft, and the controller's changed signal brings it back through sync() to the widgets; some
 * edits also reach the applied settings and the brand notifiers, which are shared by the whole
 * process. The controller's revision tells edits apart: typing a name leaves it as it was, while a
 * palette choice, a removed icon row or a picked date adds one. Widgets are found by the field key
 * followed by "Input".
 */
#include "settings_screen_rig.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/menu_icons.h"
#include "app/theme/widgets/color_picker_field.h"
#include "core/widgets/floating_label_field.h"
#include "core/domain/json_reading.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/default_settings.h"
#include "features/settings/domain/setting_validation.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/presentation/fields/icon_colors_editor.h"
#include "features/settings/presentation/fields/setting_editors.h"
#include "features/settings/presentation/fields/settings_panel_frame.h"
#include "features/settings/presentation/fields/settings_section_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace testing_support;

namespace {

// Searches categories, sections and fields in order and returns the section holding the first
// match, so any key of a section selects all of it. The result is a reference into the schema, not
// a copy. An unknown key ends the whole run through qFatal, which does not return.
const SettingsSection &sectionWith(const QString &key)
{
    for (const SettingsCategory &category : settingsCategories()) {
        for (const SettingsSection &section : category.sections) {
            for (const SettingField &field : section.fields) {
                if (field.key == key)
                    return section;
            }
        }
    }
    qFatal("no section holds the key");
}

// A value that is not a string gives a marker, because get<std::string>() would throw on it. The
// marker also keeps a comparison with an empty QString from passing on a number or null.
QString draftText(const SettingsScreenRig &rig, const char *key)
{
    const Json &value = fieldOf(rig.controller.draft(), key);
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QStringLiteral("(not text)");
}

// Reads the settings in force for the running application, not a rig's draft, so comparing it with
// draftText() tells whether an edit was also published.
QString appliedText(const char *key)
{
    const Json &value = fieldOf(appliedInstitutionSettings(), key);
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QStringLiteral("(not text)");
}

// The new panel is handed over as a raw pointer; the base makes it a child of its window, which
// deletes it.
struct ShownSection : ShownPanel<SettingsSectionPanel>
{
    ShownSection(SettingsScreenRig &rig, const QString &key, int width = 900)
        : ShownPanel(rig, new SettingsSectionPanel(sectionWith(key), rig.context), width)
    {
    }
};

} // namespace

class SettingsSectionPanelTest : public QObject
{
    Q_OBJECT

private slots:
    // Typing in these tests changes the applied settings, which outlive the rig, so each test and
    // data row has to start from the defaults again.
    void init() { applyInstitutionSettings(defaultSettings()); }

    void oneEditorPerFieldInSchemaOrder()
    {
        SettingsScreenRig rig;
        ShownSection shown(rig, QStringLiteral("tradeName"));
        const SettingsSection &section = sectionWith(QStringLiteral("tradeName"));
        // A failed QCOMPARE leaves the test, so the loop below can index the section's fields by
        // editor position without running past the end.
        QCOMPARE(shown.panel->editors().size(), qsizetype(section.fields.size()));
        for (qsizetype index = 0; index < shown.panel->editors().size(); ++index) {
            const QString key = section.fields[std::size_t(index)].key;
            QCOMPARE(shown.panel->editors()[index]->field().key, key);
            QVERIFY2(shown.find<QWidget>(key + QStringLiteral("Input")), qPrintable(key));
        }
        QCOMPARE(shown.panel->frame()->titleLabel()->text(), section.title);
        QCOMPARE(shown.panel->frame()->descriptionLabel()->text(), section.description);
        QCOMPARE(shown.find<QLineEdit>(QStringLiteral("tradeNameInput"))->text(), draftText(rig, "tradeName"));
    }

    // Every keystroke reaches the draft and the running application, and
    // the field keeps its focus and cursor while the panel follows.
    void typingTheTradeNamePublishesEachKeystroke()
    {
        SettingsScreenRig rig;
        ShownSection shown(rig, QStringLiteral("tradeName"));
        auto *edit = shown.find<QLineEdit>(QStringLiteral("tradeNameInput"));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        // Created after the field is focused and selected, so only the notifications caused by
        // typing are counted.
        QSignalSpy published(&brandNotifiers().brandVisuals, &Notifier::changed);
        const int revision = rig.controller.revision();

        QString expected;
        // The text is selected, so the first letter replaces the old name; the draft, the applied
        // settings and the notifier must then read C, Ca, Cai, Caix and Caixa in step, with no
        // waiting between keys.
        for (const QChar letter : QStringLiteral("Caixa")) {
            QTest::keyClick(edit, letter.toLatin1());
            expected += letter;
            QCOMPARE(edit->text(), expected);
            QCOMPARE(draftText(rig, "tradeName"), expected);
            QCOMPARE(appliedText("tradeName"), expected);
            QCOMPARE(brandNotifiers().brandVisuals.value().tradeName, expected);
        }
        QCOMPARE(published.count(), 5);

        // Type in the middle: the cursor stays where the user put it.
        QTest::keyClick(edit, Qt::Key_Left);
        QTest::keyClick(edit, Qt::Key_Left);
        // Two steps left from position 5 give 3, so X lands after "Cai" and the cursor moves to 4.
        QTest::keyClick(edit, 'X');
        QCOMPARE(edit->text(), QStringLiteral("CaiXxa"));
        QCOMPARE(edit->cursorPosition(), 4);
        // A further sync() with nothing new to show must not write the text again in a way that
        // moves the cursor.
        shown.panel->sync();
        QCoreApplication::processEvents();
        QCOMPARE(edit->cursorPosition(), 4);
        QVERIFY(edit->hasFocus());
        QCOMPARE(shown.find<QLineEdit>(QStringLiteral("tradeNameInput")), edit);
        // Six letters were typed, yet the revision must not move; compare the palette and date
        // tests, where it goes up by one.
        QCOMPARE(rig.controller.revision(), revision);
    }

    void typingInAMultiLineFieldKeepsTheCursor()
    {
        SettingsScreenRig rig;
        ShownSection shown(rig, QStringLiteral("legalText"));
        auto *edit = shown.find<QPlainTextEdit>(QStringLiteral("legalTextInput"));
        QVERIFY(edit);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Linha"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral("dois"));
        QCOMPARE(draftText(rig, "legalText"), QStringLiteral("Linha\ndois"));
        // "Linha" is 5 characters, the line break 1 and "dois" 4, which puts the cursor at 10.
        QCOMPARE(edit->textCursor().position(), 10);
        // Setting the same text again with setPlainText() would send the cursor back to the start,
        // so sync() has to leave an unchanged field alone.
        shown.panel->sync();
        QCOMPARE(edit->toPlainText(), QStringLiteral("Linha\ndois"));
        QCOMPARE(edit->textCursor().position(), 10);
    }

    // A draft changed from elsewhere shows in the fields that are not being
    // typed in.
    void syncShowsTheDraftInFieldsWithoutFocus()
    {
        SettingsScreenRig rig;
        ShownSection shown(rig, QStringLiteral("tradeName"));
        rig.controller.set(QStringLiteral("legalName"), Json("Caixa Norte, SA"));
        // The year is a number in the draft and must appear as plain digits, without a thousands
        // separator.
        rig.controller.set(QStringLiteral("founded"), Json(1998));
        QCOMPARE(shown.find<QLineEdit>(QStringLiteral("legalNameInput"))->text(), QStringLiteral("Caixa Norte, SA"));
        QCOMPARE(shown.find<QLineEdit>(QStringLiteral("foundedInput"))->text(), QStringLiteral("1998"));
        auto *type = shown.find<QComboBox>(QStringLiteral("institutionTypeInput"));
        // The test never sets the type, so the expected text comes from the default settings.
        QCOMPARE(type->currentText(), QStringLiteral("Operador de microcrédito"));
        // The label stands above the chosen value, not over it.
        QVERIFY(qobject_cast<FloatingLabelField *>(type->parentWidget())->isFloating());
    }

    void aMoneyFieldShowsAndStoresAmounts()
    {
        SettingsScreenRig rig;
        ShownSection shown(rig, QStringLiteral("minimumCredit"));
        auto *edit = shown.find<QLineEdit>(QStringLiteral("minimumCreditInput"));
        QCOMPARE(edit->text(), QStringLiteral("1.000,00"));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("1234,5"));
        // The field still has the focus, so the grouping and the second decimal are added while
        // typing, not on leaving it. The draft receives the number 1234.5, not the formatted text.
        QCOMPARE(edit->text(), QStringLiteral("1.234,50"));
        QCOMPARE(rig.controller.draft()["minimumCredit"].get<double>(), 1234.5);
    }

    void aReadOnlyContextMakesEditorsInert()
    {
        SettingsScreenRig rig(false);
        const QString before = draftText(rig, "tradeName");
        ShownSection shown(rig, QStringLiteral("tradeName"));
        auto *edit = shown.find<QLineEdit>(QStringLiteral("tradeNameInput"));
        QVERIFY(!edit->isEnabled());
        QVERIFY(!shown.find<QComboBox>(QStringLiteral("institutionTypeInput"))->isEnabled());
        QVERIFY(!shown.find<QLineEdit>(QStringLiteral("activityStartDateInput"))->isEnabled());
        // The keys are sent straight to the disabled editors. Space is what opens the calendar on
        // an enabled date field, so an empty list of shown dialogs proves that it was ignored.
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("Outro"));
        QTest::keyClick(shown.find<QLineEdit>(QStringLiteral("activityStartDateInput")), Qt::Key_Space);
        QCoreApplication::processEvents();
        QCOMPARE(draftText(rig, "tradeName"), before);
        QVERIFY(rig.dialogs.shown().isEmpty());
    }

    void validationMessagesShowOnlyAfterASaveAttempt()
    {
        SettingsScreenRig rig;
        // Emptied before the panel is built, so the message has to stay hidden even though the
        // value is invalid from the start.
        rig.controller.set(QStringLiteral("tradeName"), Json(""));
        ShownSection shown(rig, QStringLiteral("tradeName"));
        auto *message = shown.find<QLabel>(QStringLiteral("tradeNameError"));
        QVERIFY(message->isHidden());

        rig.submitted = true;
        // The context reads submitted through a callback, and setting the flag notifies nobody, so
        // the panel must be told to sync.
        shown.panel->sync();
        // The expected text is asked of the validator, which keeps its wording out of this test.
        const std::optional<QString> expected = validateSetting(*findSettingField(QStringLiteral("tradeName")), {});
        QVERIFY(expected);
        QVERIFY(!message->isHidden());
        QCOMPARE(message->text(), *expected);

        // The message goes with the edit that makes the value valid.
        auto *edit = shown.find<QLineEdit>(QStringLiteral("tradeNameInput"));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, 'C');
        // submitted is still true here, so the message is hidden because the value became valid,
        // not because the attempt was forgotten.
        QVERIFY(message->isHidden());
    }

    void theColumnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("wide") << 1200 << 3;
        QTest::newRow("700 wide") << 700 << 2;
        QTest::newRow("narrow") << 400 << 1;
    }
    void theColumnsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        SettingsScreenRig rig;
        ShownSection shown(rig, QStringLiteral("tradeName"), width);
        QTRY_COMPARE(shown.panel->columns(), columns);
        // Resizing keeps the editors and their focus.
        auto *edit = shown.find<QLineEdit>(QStringLiteral("tradeNameInput"));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // The new width must give another column count than the row's own: 1200 shrinks to 450,
        // while 700 and 400 grow to 1200, which the first row expects to hold 3 columns.
        shown.panel->resize(width >= 850 ? 450 : 1200, 800);
        QTRY_VERIFY(shown.panel->columns() != columns);
        QCOMPARE(shown.find<QLineEdit>(QStringLiteral("tradeNameInput")), edit);
        QVERIFY(edit->hasFocus());
    }

    void aPaletteChoiceShowsItsColours()
    {
        SettingsScreenRig rig;
        ShownSection shown(rig, QStringLiteral("palette"));
        auto *palette = shown.find<QComboBox>(QStringLiteral("paletteInput"));
        const int revision = rig.controller.revision();
        const int grafite = palette->findText(QStringLiteral("Apple · Grafite"));
        // findText() returns -1 when the text is absent; 0 is refused as well, so the choice is
        // not the first entry.
        QVERIFY(grafite > 0);
        palette->setCurrentIndex(grafite);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex(), so the
        // test emits it itself.
        emit palette->activated(grafite);
        QTRY_COMPARE(rig.controller.revision(), revision + 1);
        // One palette choice also rewrites the primary colour, and both the colour field and the
        // brand palette must show the new value.
        QCOMPARE(draftText(rig, "primaryColor"), QStringLiteral("#8E8E93"));
        QCOMPARE(shown.find<ColorPickerField>(QStringLiteral("primaryColorInput"))->value(), QStringLiteral("#8E8E93"));
        QCOMPARE(brandNotifiers().brandPalette.value().primary, QColor(0x8E8E93));
    }

    void aPickedColourIsStoredWithItsSideEffects()
    {
        SettingsScreenRig rig;
        ShownSection shown(rig, QStringLiteral("primaryColor"));
        auto *primary = shown.find<ColorPickerField>(QStringLiteral("primaryColorInput"));
        // Stands in for a pick in the colour dialog. The reverse of a palette choice happens:
        // setting a colour by hand turns the palette to "Personalizada".
        emit primary->changed(QStringLiteral("#123456"));
        QCOMPARE(draftText(rig, "primaryColor"), QStringLiteral("#123456"));
        QCOMPARE(draftText(rig, "palette"), QStringLiteral("Personalizada"));
        QCOMPARE(primary->value(), QStringLiteral("#123456"));
    }

    // Only the general icon colour offers the automatic colour.
    void onlyTheGeneralIconColourResets()
    {
        SettingsScreenRig rig;
        // Both fields get the same explicit colour, so the difference in the clear button comes
        // from the field and not from its value.
        rig.controller.set(QStringLiteral("sidebarIconColor"), Json("#FF0000"));
        rig.controller.set(QStringLiteral("sidebarColor"), Json("#FF0000"));
        ShownSection iconShown(rig, QStringLiteral("sidebarIconColor"));
        QVERIFY(iconShown.find<ColorPickerField>(QStringLiteral("sidebarIconColorInput"))->isClearVisible());
        ShownSection colorShown(rig, QStringLiteral("sidebarColor"));
        QVERIFY(!colorShown.find<ColorPickerField>(QStringLiteral("sidebarColorInput"))->isClearVisible());
    }

    void theIconColoursEditorEditsItsRows()
    {
        SettingsScreenRig rig;
        // Parsing trims spaces and keeps an entry that has a name and an equals sign. "Clientes"
        // and "Simulador" become rows, the latter without a colour; "Cobranças" has no equals sign
        // and "=#000000" has no name, so both are dropped.
        rig.controller.set(QStringLiteral("sidebarIconColors"),
                           Json(" Clientes = #FF3B30 ;Cobranças; =#000000; Simulador="));
        ShownSection shown(rig, QStringLiteral("sidebarIconColors"));
        auto *editor = shown.find<IconColorsEditor>(QStringLiteral("sidebarIconColorsInput"));
        QVERIFY(editor);
        QCOMPARE(editor->rows(), (QList<IconColorRow>{{QStringLiteral("Clientes"), QStringLiteral("#FF3B30")},
                                                      {QStringLiteral("Simulador"), QString()}}));
        QVERIFY(editor->findChild<QComboBox *>(QStringLiteral("iconColorMenu1")));

        const int revision = rig.controller.revision();
        // Row widgets are numbered from 0, so this removes "Simulador". The draft is then written
        // anew from the remaining rows, which also clears away the spaces and the dropped entries.
        editor->findChild<QAbstractButton *>(QStringLiteral("iconColorRemove1"))->click();
        QCOMPARE(draftText(rig, "sidebarIconColors"), QStringLiteral("Clientes=#FF3B30"));
        QTRY_COMPARE(rig.controller.revision(), revision + 1);
        QTRY_VERIFY(!editor->findChild<QComboBox *>(QStringLiteral("iconColorMenu1")));

        editor->findChild<QAbstractButton *>(QStringLiteral("iconColorAdd"))->click();
        // A new row takes the first menu label not yet used. Only "Clientes" is taken, so that is
        // the first label, or the second if "Clientes" comes first.
        const QString firstFree = menuLabels().first() == u"Clientes" ? menuLabels().at(1) : menuLabels().first();
        QCOMPARE(draftText(rig, "sidebarIconColors"), QStringLiteral("Clientes=#FF3B30; ") + firstFree
                                                           + QStringLiteral("=#007AFF"));

        auto *colour = editor->findChild<ColorPickerField *>(QStringLiteral("iconColorColor0"));
        emit colour->changed(QStringLiteral("#34C759"));
        QVERIFY(draftText(rig, "sidebarIconColors").startsWith(QStringLiteral("Clientes=#34C759; ")));
        // The notifier's map is looked up by the lower-case label, although the draft keeps
        // "Clientes" as written.
        QCOMPARE(brandNotifiers().brandVisuals.value().sidebarIconColors.value(QStringLiteral("clientes")),
                 QColor(0x34C759));
    }

    void aDateIsPickedIntoTheDraft()
    {
        SettingsScreenRig rig;
        ShownSection shown(rig, QStringLiteral("activityStartDate"));
        const int revision = rig.controller.revision();
        // The script has to be queued before the key opens the calendar: it selects the day, then
        // confirms.
        rig.dialogs.expect(QStringLiteral("datePicker"),
                           {[](QDialog &dialog) {
                                dialog.findChild<QCalendarWidget *>(QStringLiteral("datePickerCalendar"))
                                    ->setSelectedDate(QDate(2024, 5, 3));
                            },
                            dialog_steps::click(QStringLiteral("datePickerSelect"))});
        QTest::keyClick(shown.find<QLineEdit>(QStringLiteral("activityStartDateInput")), Qt::Key_Space);
        // 3 May 2024 is stored as day, month, year with leading zeros: 03/05/2024.
        QTRY_COMPARE(draftText(rig, "activityStartDate"), QStringLiteral("03/05/2024"));
        QTRY_COMPARE(rig.controller.revision(), revision + 1);
        QCOMPARE(shown.find<QLineEdit>(QStringLiteral("activityStartDateInput"))->text(), QStringLiteral("03/05/2024"));
        // Unlike the trade name, a picked date is expected in the draft without appearing in the
        // applied settings.
        QCOMPARE(appliedText("activityStartDate"), QString());
        QVERIFY2(rig.dialogs.failures().isEmpty(), qPrintable(rig.dialogs.failures().join(u'\n')));
    }

    // The screen went away while the calendar was up: the pick is dropped.
    void aDatePickedAfterTheScreenClosedIsDropped()
    {
        SettingsScreenRig rig;
        // Held by pointer so that the script can destroy the window and panel while the dialog is
        // open; the rig and its controller live on, so the draft can still be read afterwards.
        auto shown = std::make_unique<ShownSection>(rig, QStringLiteral("activityStartDate"));
        rig.dialogs.expect(QStringLiteral("datePicker"),
                           {[&shown](QDialog &dialog) {
                                // The panel goes first and the day is confirmed after it, so the
                                // answer arrives when its editor no longer exists.
                                shown.reset();
                                dialog.findChild<QCalendarWidget *>(QStringLiteral("datePickerCalendar"))
                                    ->setSelectedDate(QDate(2024, 5, 3));
                            },
                            dialog_steps::click(QStringLiteral("datePickerSelect"))});
        QTest::keyClick(shown->find<QLineEdit>(QStringLiteral("activityStartDateInput")), Qt::Key_Space);
        QTRY_COMPARE(rig.dialogs.pending(), 0);
        QTRY_VERIFY(!shown);
        // Lets a late answer be delivered before the draft is checked; otherwise the test could
        // pass too early.
        QCoreApplication::processEvents();
        QCOMPARE(draftText(rig, "activityStartDate"), QString());
    }

    void aCancelledDatePickerChangesNothing()
    {
        SettingsScreenRig rig;
        ShownSection shown(rig, QStringLiteral("activityStartDate"));
        const int revision = rig.controller.revision();
        rig.dialogs.expect(QStringLiteral("datePicker"), {dialog_steps::click(QStringLiteral("datePickerCancel"))});
        QTest::keyClick(shown.find<QLineEdit>(QStringLiteral("activityStartDateInput")), Qt::Key_Space);
        QTRY_COMPARE(rig.dialogs.pending(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(draftText(rig, "activityStartDate"), QString());
        // The draft alone would not reveal an empty date being stored again; the unchanged
        // revision rules out that kind of edit too.
        QCOMPARE(rig.controller.revision(), revision);
    }
};

QTEST_MAIN(SettingsSectionPanelTest)
#include "settings_section_panel_test.moc"
