/*
 * Checks that the interface preview and the regional examples follow the settings draft. A test
 * builds a rig, hands its context to a panel factory and shows the result in a window; edits made
 * through the rig's controller then reach the panel by changed and sync(), and the test reads the
 * widgets back by object name. The rig is declared before the shown panel, so it is destroyed
 * after it. Restoring the appearance also passes through a scripted confirmation, whose answer
 * must be queued before the button is clicked.
 */
#include "settings_screen_rig.h"

#include "core/domain/json_reading.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/default_settings.h"
#include "features/settings/presentation/fields/settings_panel_frame.h"
#include "features/settings/presentation/fields/settings_section_panel.h"
#include "features/settings/presentation/previews/interface_preview_canvas.h"
#include "features/settings/presentation/previews/regional_examples_view.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace testing_support;

namespace {

QString draftText(const SettingsScreenRig &rig, const char *key)
{
    return readText(rig.controller.draft(), key);
}

using ShownPreview = ShownPanel<SettingsPanel>;

} // namespace

class SettingsPreviewsTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() before each test and each data row. The applied settings live outside
    // the rig, so without this reset one test's edits would carry over into the next.
    void init() { applyInstitutionSettings(defaultSettings()); }

    void theInterfacePreviewFollowsTheDraft()
    {
        SettingsScreenRig rig;
        ShownPreview shown(rig, createInterfacePreview(rig.context));
        QCOMPARE(shown.find<QLabel>(QStringLiteral("settingsPanelTitle"))->text(),
                 QStringLiteral("Pré-visualização da interface"));
        QCOMPARE(shown.find<QLabel>(QStringLiteral("interfacePreviewCaption"))->text(),
                 QStringLiteral("Cores do sistema Apple, cantos contínuos e contraste do texto ajustado automaticamente."));
        auto *canvas = shown.find<InterfacePreviewCanvas>(QStringLiteral("interfacePreviewCanvas"));
        // Painting is done later by the event loop, so the first paint is awaited before a count
        // is taken to compare with.
        QTRY_VERIFY(canvas->paintCount() > 0);

        const int paints = canvas->paintCount();
        rig.controller.set(QStringLiteral("tradeName"), Json("Banco Sul"));
        rig.controller.set(QStringLiteral("primaryColor"), Json("#30C050"));
        QCOMPARE(canvas->model().institutionTitle, QStringLiteral("Banco Sul"));
        // The draft's #30C050 is expected in the model as #34C759, so the canvas shows a mapped
        // colour, not the one entered. The model is compared at once because sync() runs inside
        // set(); only the paint has to be awaited.
        QCOMPARE(canvas->model().primary, QColor(0x34C759));
        QTRY_VERIFY(canvas->paintCount() > paints);

        // A change the picture does not show costs no repaint.
        QCoreApplication::processEvents();
        // The repaints owed to the two edits have to be counted here, or one arriving late would
        // look like a repaint caused by legalName.
        const int settled = canvas->paintCount();
        rig.controller.set(QStringLiteral("legalName"), Json("Caixa Norte, SA"));
        QCoreApplication::processEvents();
        QCOMPARE(canvas->paintCount(), settled);
    }

    void restoringAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("restored");
        QTest::newRow("confirmed") << QStringLiteral("confirmAcceptButton") << true;
        QTest::newRow("cancelled") << QStringLiteral("confirmCancelButton") << false;
    }
    void restoringAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, restored);
        SettingsScreenRig rig;
        rig.controller.set(QStringLiteral("primaryColor"), Json("#FF0000"));
        rig.controller.set(QStringLiteral("tradeName"), Json("Banco Sul"));
        // Taken after both edits, so the only change counted below is the one made by restoring.
        const int revision = rig.controller.revision();
        ShownPreview shown(rig, createInterfacePreview(rig.context));
        QString title;
        // The steps run in order: the title is copied while the dialog still exists, then the
        // row's button closes it.
        rig.dialogs.expect(QStringLiteral("confirmDialog"),
                           {[&title](QDialog &dialog) {
                                title = dialog.findChild<QLabel *>(QStringLiteral("alertTitleLabel"))->text();
                            },
                            dialog_steps::click(answer)});
        shown.find<QPushButton>(QStringLiteral("restoreAppearanceButton"))->click();
        QTRY_COMPARE(rig.dialogs.pending(), 0);
        QTRY_COMPARE(rig.controller.revision(), revision + (restored ? 1 : 0));
        // On the cancelled row the revision already matches, so the wait above ends at once.
        // Handling events here gives an unwanted late restore the chance to show.
        QCoreApplication::processEvents();
        QCOMPARE(title, QStringLiteral("Restaurar aparência padrão?"));
        QCOMPARE(draftText(rig, "primaryColor"), restored ? QStringLiteral("#007AFF") : QStringLiteral("#FF0000"));
        // Only the appearance returns to its defaults.
        QCOMPARE(draftText(rig, "tradeName"), QStringLiteral("Banco Sul"));
        QVERIFY2(rig.dialogs.failures().isEmpty(), qPrintable(rig.dialogs.failures().join(u'\n')));
    }

    void restoringIsInertWhenConsulting()
    {
        SettingsScreenRig rig(false);
        ShownPreview shown(rig, createInterfacePreview(rig.context));
        QVERIFY(!shown.find<QPushButton>(QStringLiteral("restoreAppearanceButton"))->isEnabled());
    }

    void theRegionalExamplesFollowTheDraft()
    {
        SettingsScreenRig rig;
        ShownPreview shown(rig, createRegionalPreview(rig.context));
        QCOMPARE(shown.find<QLabel>(QStringLiteral("settingsPanelTitle"))->text(),
                 QStringLiteral("Exemplo dos formatos seleccionados"));
        auto *examples = shown.find<RegionalExamplesView>(QStringLiteral("regionalExamples"));
        // The expected list is computed from the same draft, so this checks agreement without
        // fixing the texts; the amount below fixes one of them.
        QCOMPARE(examples->examples(), regionalFormatExamples(rig.controller.draft()));
        QLabel *money = shown.find<QLabel>(QStringLiteral("formatExampleValue1"));
        rig.controller.set(QStringLiteral("decimalSeparator"), Json("Ponto"));
        rig.controller.set(QStringLiteral("currency"), Json("USD"));
        // No grouping separator is set here, yet choosing the point for decimals is expected to
        // put a comma between thousands: 25,000.50.
        QCOMPARE(money->text(), QStringLiteral("25,000.50 USD"));
        // Finding the same label again shows that sync() rewrites its text in place and does not
        // rebuild the rows.
        QCOMPARE(shown.find<QLabel>(QStringLiteral("formatExampleValue1")), money);
    }
};

QTEST_MAIN(SettingsPreviewsTest)
#include "settings_previews_test.moc"
