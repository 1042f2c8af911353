/*
 * Follows the path from a button in a settings panel to the read-only dialog it opens. Each test
 * builds the panels of a category on an offline screen, scripts one step for the dialog it
 * expects, then clicks. The step runs later, inside the event loop, notes the title and closes the
 * dialog; the test waits for that title. No test connects a panel's request signals, so it is the
 * panel itself that opens the dialog.
 */
#include "features/settings/presentation/offline_settings_screen.h"
#include "features/settings/presentation/panels/settings_audit_panel.h"
#include "features/settings/presentation/panels/settings_data_table.h"
#include "features/settings/presentation/panels/settings_messages_panel.h"
#include "features/settings/presentation/panels/settings_special_panels.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace testing_support;
using namespace Qt::StringLiterals;

namespace {

// Builds all special panels of the category on the screen's host and returns the first of the
// wanted type, or null if there is none. The match is by class, so callers need no object names.
template<typename Panel>
Panel *panelOf(OfflineSettingsScreen &screen, const QString &category)
{
    for (SettingsPanel *panel : createSpecialPanels(category, screen.context, &screen.host)) {
        QObject::connect(&screen.controller, &InstitutionSettingsController::changed, panel, &SettingsPanel::sync);
        if (auto *wanted = qobject_cast<Panel *>(panel))
            return wanted;
    }
    return nullptr;
}

// Notes the title of the dialog and closes it with its one action.
ScriptedDialogService::Step noteTitle(QString *title, const QString &doneButton)
{
    // The button name is copied because the step outlives this call. The title is a pointer into
    // the test, which therefore has to wait for the dialog before it returns.
    return [title, doneButton](QDialog &dialog) {
        *title = dialog.findChild<QLabel *>(u"premiumTitleLabel"_s)->text();
        dialog.findChild<QAbstractButton *>(doneButton)->click();
    };
}

} // namespace

// The read-only dialogs open from the panels that list what they show.
class SettingsPanelDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void aMessageCardOpensItsTest()
    {
        OfflineSettingsScreen screen;
        auto *panel = panelOf<SettingsMessagesPanel>(screen, u"notifications"_s);
        QVERIFY(panel);
        QString title;
        screen.dialogs.expect(u"messageTestDialog"_s, {noteTitle(&title, u"messageTestDone"_s)});
        SettingsMessageCard *card = panel->cards().front();
        // A card starts closed; it is opened before its test button is used.
        card->findChild<QAbstractButton *>(u"messageToggle"_s)->click();
        card->findChild<QAbstractButton *>(u"messageTest"_s)->click();
        QTRY_COMPARE(title, u"Crédito aprovado"_s);
        QVERIFY(screen.dialogs.failures().isEmpty());
    }

    // The audit panel appears in both categories, and its details must open from either.
    void anAuditRowOpensItsDetails_data()
    {
        QTest::addColumn<QString>("category");
        QTest::newRow("security") << u"security"_s;
        QTest::newRow("data") << u"data"_s;
    }
    void anAuditRowOpensItsDetails()
    {
        QFETCH(QString, category);
        OfflineSettingsScreen screen;
        // Recorded before the panel is built: the table needs a first row to click, and the panel
        // has to read the existing audit on its own, without a changed signal.
        screen.controller.recordOperation(u"Definições exportadas"_s);
        auto *panel = panelOf<SettingsAuditPanel>(screen, category);
        QVERIFY(panel);
        QString title;
        screen.dialogs.expect(u"auditDetailsDialog"_s, {noteTitle(&title, u"auditDetailsDone"_s)});
        // Column 3 holds the button with the number of changes.
        panel->table()->buttonAt(0, 3)->click();
        QTRY_COMPARE(title, u"Detalhes da alteração"_s);
        QVERIFY(screen.dialogs.failures().isEmpty());
    }
};

QTEST_MAIN(SettingsPanelDialogsTest)
#include "settings_panel_dialogs_test.moc"
