/*
 * Runs the edits of the settings screen against a real controller and checks what each leaves
 * behind. An edit writes to the controller's draft, may change related settings, may publish the
 * draft to the running application, and may ask for the editors to be rebuilt, which shows as a
 * higher revision. The tests set a starting state, note the revision, make one or more edits, let
 * pending events run, and then compare the draft, the applied settings and the brand notifiers.
 * The applied settings and the notifiers are shared by the whole process, so init() puts the
 * defaults back before each test.
 */
#include "settings_screen_rig.h"

#include "app/brand/brand_notifiers.h"
#include "core/domain/json_reading.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/default_settings.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/presentation/fields/setting_edits.h"

#include <QSignalSpy>
#include <QTest>
#include <map>

using TextMap = std::map<QString, QString>;
// The alias keeps the comma between the map's two types out of the macro's argument list.
Q_DECLARE_METATYPE(TextMap)

namespace {

// A text value as it is (blank included); anything else shows as not text.
QString textOf(const Json &settings, const QString &key)
{
    // The marker "(not text)" keeps a number, a boolean or null apart from an empty string.
    // Without it, a check for a blank value would also pass on a value of the wrong type.
    const Json &value = fieldOf(settings, key.toStdString());
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QStringLiteral("(not text)");
}

// Reads the controller's working copy, which an edit changes at once.
QString draftText(const InstitutionSettingsController &controller, const QString &key)
{
    return textOf(controller.draft(), key);
}

// Reads the settings the running application uses. Comparing this with draftText() tells whether
// an edit was published or merely stored.
QString appliedText(const char *key)
{
    return textOf(appliedInstitutionSettings(), QString::fromLatin1(key));
}

// The key must exist in the schema. The assertion stops a debug build on a misspelt key, before
// the pointer is dereferenced.
const SettingField &schemaField(const char *key)
{
    const SettingField *field = findSettingField(QString::fromLatin1(key));
    Q_ASSERT(field);
    return *field;
}

// Lets the deferred rebuild of the editors run.
void settle()
{
    // Handles the events that are pending now. The revision is compared after this call, so that
    // the check sees the state once a deferred rebuild has run.
    QCoreApplication::processEvents();
}

} // namespace

class SettingEditsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and each data row, so settings published by
    // one row do not reach the next.
    void init() { applyInstitutionSettings(defaultSettings()); }

    // The map in "after" is partial: keys that are not listed are not checked. Three groups
    // appear: base colours make the palette custom, gradient colours switch to a custom gradient,
    // and a menu colour ends the gradient style.
    void colourSideEffects_data()
    {
        QTest::addColumn<QString>("style");        // "sidebarStyle" before
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("color");
        QTest::addColumn<TextMap>("after");
        QTest::newRow("primary makes the palette custom")
            << QStringLiteral("Sistema") << QStringLiteral("primaryColor") << QStringLiteral("#112233")
            << TextMap{{QStringLiteral("primaryColor"), QStringLiteral("#112233")},
                       {QStringLiteral("palette"), QStringLiteral("Personalizada")},
                       {QStringLiteral("sidebarStyle"), QStringLiteral("Sistema")}};
        QTest::newRow("secondary makes the palette custom")
            << QStringLiteral("Sistema") << QStringLiteral("secondaryColor") << QStringLiteral("#000000")
            << TextMap{{QStringLiteral("palette"), QStringLiteral("Personalizada")}};
        QTest::newRow("accent makes the palette custom")
            << QStringLiteral("Sistema") << QStringLiteral("accentColor") << QStringLiteral("#FF2D55")
            << TextMap{{QStringLiteral("palette"), QStringLiteral("Personalizada")}};
        // One colour changes three settings: the colour itself, the style from "Sistema" to
        // "Gradiente", and the gradient name to "Personalizado". The palette keeps its name,
        // because a gradient colour is not one of the base colours.
        QTest::newRow("gradient end: gradient style, custom gradient")
            << QStringLiteral("Sistema") << QStringLiteral("sidebarGradientEndColor") << QStringLiteral("#5856D6")
            << TextMap{{QStringLiteral("sidebarGradientEndColor"), QStringLiteral("#5856D6")},
                       {QStringLiteral("sidebarStyle"), QStringLiteral("Gradiente")},
                       {QStringLiteral("sidebarGradient"), QStringLiteral("Personalizado")},
                       {QStringLiteral("palette"), QStringLiteral("Apple · Azul")}};
        QTest::newRow("gradient start: the same")
            << QStringLiteral("Cor sólida") << QStringLiteral("sidebarGradientStartColor") << QStringLiteral("#007AFF")
            << TextMap{{QStringLiteral("sidebarStyle"), QStringLiteral("Gradiente")},
                       {QStringLiteral("sidebarGradient"), QStringLiteral("Personalizado")}};
        // A solid menu colour would not show under a gradient, so the style moves to "Cor sólida".
        QTest::newRow("menu colour while gradient: solid style")
            << QStringLiteral("Gradiente") << QStringLiteral("sidebarColor") << QStringLiteral("#34C759")
            << TextMap{{QStringLiteral("sidebarColor"), QStringLiteral("#34C759")},
                       {QStringLiteral("sidebarStyle"), QStringLiteral("Cor sólida")},
                       {QStringLiteral("palette"), QStringLiteral("Apple · Azul")}};
        // An empty string stands for the automatic colour and must be stored as such. The style is
        // "Gradiente" here to show that this key, unlike the menu colour, leaves it alone.
        QTest::newRow("automatic icon colour has no side effect")
            << QStringLiteral("Gradiente") << QStringLiteral("sidebarIconColor") << QString()
            << TextMap{{QStringLiteral("sidebarIconColor"), QString()},
                       {QStringLiteral("sidebarStyle"), QStringLiteral("Gradiente")},
                       {QStringLiteral("palette"), QStringLiteral("Apple · Azul")}};
    }
    void colourSideEffects()
    {
        QFETCH(QString, style);
        QFETCH(QString, key);
        QFETCH(QString, color);
        QFETCH(TextMap, after);
        SettingsScreenRig rig;
        // The style comes from the row and the palette is a preset, so a change to "Gradiente" or
        // "Personalizada" is visible as a change.
        rig.controller.set(QStringLiteral("sidebarStyle"), toJson(style));
        rig.controller.set(QStringLiteral("palette"), Json("Apple · Azul"));
        // Taken after the setup, and the spy is created after it too, so the two set() calls do
        // not count as part of the edit.
        const int revision = rig.controller.revision();
        QSignalSpy notified(&rig.controller, &InstitutionSettingsController::changed);

        setting_edits::applyColor(rig.controller, key, color);
        settle();

        for (const auto &[changedKey, text] : after)
            QCOMPARE(draftText(rig.controller, changedKey), text);
        // Exactly one step, even when the edit changed three settings: the side effects share a
        // single rebuild.
        QCOMPARE(rig.controller.revision(), revision + 1);
        // A lower bound, since the rows store different numbers of settings. Even the row without
        // side effects has to notify at least twice.
        QVERIFY(notified.count() >= 2);
        // The running application shows the draft.
        QCOMPARE(textOf(appliedInstitutionSettings(), key), color);
    }

    // Choosing a palette differs from picking its colours by hand: the palette keeps its chosen
    // name although the primary colour changes, and the style stays "Sistema" even when gradient
    // colours are stored.
    void choosingAPaletteStoresItsColours_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<TextMap>("after");
        QTest::addColumn<int>("revisionStep");
        // Must equal the start colour that the test sets below. No palette uses it, so finding it
        // afterwards proves that the gradient was left alone.
        const QString untouchedStart = QStringLiteral("#ABCDEF");
        QTest::newRow("Apple · Grafite sets six")
            << QStringLiteral("Apple · Grafite")
            << TextMap{{QStringLiteral("primaryColor"), QStringLiteral("#8E8E93")},
                       {QStringLiteral("sidebarColor"), QStringLiteral("#1C1C1E")},
                       {QStringLiteral("sidebarGradientStartColor"), QStringLiteral("#3A3A3C")},
                       {QStringLiteral("sidebarGradientEndColor"), QStringLiteral("#1C1C1E")},
                       {QStringLiteral("sidebarStyle"), QStringLiteral("Sistema")},
                       {QStringLiteral("sidebarGradient"), QStringLiteral("Oceano")}}
            << 1;
        // "Oceano" is a palette here; the setting sidebarGradient has an option of the same name,
        // which the row above expects to stay unchanged.
        QTest::newRow("Oceano sets four, leaves the gradient")
            << QStringLiteral("Oceano")
            << TextMap{{QStringLiteral("primaryColor"), QStringLiteral("#0A66C2")},
                       {QStringLiteral("accentColor"), QStringLiteral("#00B4D8")},
                       {QStringLiteral("sidebarGradientStartColor"), untouchedStart},
                       {QStringLiteral("sidebarStyle"), QStringLiteral("Sistema")}}
            << 1;
        // The custom entry has no preset behind it, so its name is stored and the colours stay.
        // Nothing else changes, hence no step in the revision.
        QTest::newRow("Personalizada sets nothing, keeps the revision")
            << QStringLiteral("Personalizada")
            << TextMap{{QStringLiteral("palette"), QStringLiteral("Personalizada")},
                       {QStringLiteral("primaryColor"), QStringLiteral("#FF0000")},
                       {QStringLiteral("sidebarGradientStartColor"), untouchedStart}}
            << 0;
    }
    void choosingAPaletteStoresItsColours()
    {
        QFETCH(QString, palette);
        QFETCH(TextMap, after);
        QFETCH(int, revisionStep);
        SettingsScreenRig rig;
        // Both colours are foreign to the presets, so a stored preset colour and an untouched one
        // cannot be mistaken for each other.
        rig.controller.set(QStringLiteral("primaryColor"), Json("#FF0000"));
        rig.controller.set(QStringLiteral("sidebarGradientStartColor"), Json("#ABCDEF"));
        const int revision = rig.controller.revision();

        setting_edits::chooseOption(rig.controller, schemaField("palette"), palette);
        settle();

        // The chosen name is checked for all rows here, including those whose map does not list
        // it.
        QCOMPARE(draftText(rig.controller, QStringLiteral("palette")), palette);
        for (const auto &[key, text] : after)
            QCOMPARE(draftText(rig.controller, key), text);
        QCOMPARE(rig.controller.revision(), revision + revisionStep);
        // Shows that the choice was published. In the custom row both sides hold #FF0000, the
        // colour set before the choice.
        QCOMPARE(appliedInstitutionSettings()["primaryColor"], rig.controller.draft()["primaryColor"]);
    }

    // A gradient is of no use under another style, so choosing one also sets the style. The
    // revision rises just in the two rows where that changes the style; with "Gradiente" already
    // set, no other setting changes.
    void aGradientPresetForcesTheGradientStyle_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("revisionStep");
        QTest::newRow("from the system style") << QStringLiteral("Sistema") << 1;
        QTest::newRow("from a solid colour") << QStringLiteral("Cor sólida") << 1;
        QTest::newRow("already a gradient") << QStringLiteral("Gradiente") << 0;
    }
    void aGradientPresetForcesTheGradientStyle()
    {
        QFETCH(QString, style);
        QFETCH(int, revisionStep);
        SettingsScreenRig rig;
        rig.controller.set(QStringLiteral("sidebarStyle"), toJson(style));
        const int revision = rig.controller.revision();

        setting_edits::chooseOption(rig.controller, schemaField("sidebarGradient"), QStringLiteral("Aurora"));
        settle();

        QCOMPARE(draftText(rig.controller, QStringLiteral("sidebarGradient")), QStringLiteral("Aurora"));
        QCOMPARE(draftText(rig.controller, QStringLiteral("sidebarStyle")), QStringLiteral("Gradiente"));
        QCOMPARE(rig.controller.revision(), revision + revisionStep);
        // The forced style has to reach the running application too, not merely the draft.
        QCOMPARE(appliedText("sidebarStyle"), QStringLiteral("Gradiente"));
    }

    // An option without side effects leaves the revision alone but still reaches the application:
    // "Escuro" arrives as ThemeMode::dark.
    void aPlainOptionOnlyPublishes()
    {
        SettingsScreenRig rig;
        const int revision = rig.controller.revision();
        // Created after the rig, so notifications from its setup are not counted and the one
        // expected below belongs to the chosen option.
        QSignalSpy palettes(&brandNotifiers().brandPalette, &Notifier::changed);
        setting_edits::chooseOption(rig.controller, schemaField("theme"), QStringLiteral("Escuro"));
        settle();
        QCOMPARE(rig.controller.revision(), revision);
        QCOMPARE(appliedText("theme"), QStringLiteral("Escuro"));
        QCOMPARE(brandNotifiers().themeMode.value(), ThemeMode::dark);
        QCOMPARE(palettes.count(), 1);
    }

    // Covers a number, an amount and a text in turn. The revision is the same after all three,
    // because typing asks for no rebuild of the editors.
    void typingStoresTheTypedValueAndPublishes()
    {
        SettingsScreenRig rig;
        const int revision = rig.controller.revision();
        setting_edits::typeText(rig.controller, schemaField("fontScale"), QStringLiteral("11"));
        // Read before settle(): the draft changes within the call itself. The type is checked
        // first because get<int>() would also convert 11.0.
        QVERIFY(rig.controller.draft()["fontScale"].is_number_integer());
        QCOMPARE(rig.controller.draft()["fontScale"].get<int>(), 11);
        setting_edits::typeText(rig.controller, schemaField("minimumCredit"), QStringLiteral("2.500,50"));
        // The amount is read in display form, with a dot for thousands and a comma for cents, so
        // "2.500,50" becomes 2500.5.
        QCOMPARE(rig.controller.draft()["minimumCredit"].get<double>(), 2500.5);
        setting_edits::typeText(rig.controller, schemaField("tradeName"), QStringLiteral("Caixa Norte"));
        settle();
        QCOMPARE(rig.controller.revision(), revision);
        QCOMPARE(appliedText("tradeName"), QStringLiteral("Caixa Norte"));
        // The name is followed to its last stop, the visuals that the brand notifiers hand out.
        QCOMPARE(brandNotifiers().brandVisuals.value().tradeName, QStringLiteral("Caixa Norte"));
    }

    // There is no settle() here: storing and publishing are both finished when toggle() returns.
    void aSwitchStoresAYesNoValue()
    {
        SettingsScreenRig rig;
        setting_edits::toggle(rig.controller, schemaField("sidebarBold"), true);
        QCOMPARE(rig.controller.draft()["sidebarBold"], Json(true));
        QVERIFY(brandNotifiers().brandVisuals.value().sidebarBold);
    }

    // Unlike typed text, the icon colour list raises the revision by one when it is stored.
    void iconColoursRebuildTheEditors()
    {
        SettingsScreenRig rig;
        const int revision = rig.controller.revision();
        setting_edits::storeIconColors(rig.controller, QStringLiteral("Clientes=#FF3B30"));
        settle();
        QCOMPARE(draftText(rig.controller, QStringLiteral("sidebarIconColors")), QStringLiteral("Clientes=#FF3B30"));
        QCOMPARE(rig.controller.revision(), revision + 1);
        // The draft keeps the label as written, while the published colours are looked up in lower
        // case: "Clientes" becomes "clientes". A missing entry would give an invalid QColor and
        // fail, and the colour built from 0xFF3B30 is opaque.
        QCOMPARE(brandNotifiers().brandVisuals.value().sidebarIconColors.value(QStringLiteral("clientes")),
                 QColor(0xFF3B30));
    }

    // A date shapes no branding: the published map keeps its value.
    void aDateIsStoredWithoutPublishing()
    {
        // The applied date starts blank because init() applied the defaults, so a blank value
        // below means that nothing was published.
        SettingsScreenRig rig;
        const int revision = rig.controller.revision();
        setting_edits::storeDate(rig.controller, QStringLiteral("activityStartDate"), QStringLiteral("05/03/2026"));
        settle();
        QCOMPARE(draftText(rig.controller, QStringLiteral("activityStartDate")), QStringLiteral("05/03/2026"));
        QCOMPARE(appliedText("activityStartDate"), QString());
        // Storing and rebuilding do not depend on publishing: the revision rises although the
        // applied settings stay the same.
        QCOMPARE(rig.controller.revision(), revision + 1);
    }

    // The rebuild runs after the event that started the edit; a controller
    // gone by then is left alone.
    void aRebuildForAGoneControllerIsDropped()
    {
        // Held by pointer so that the rig, and the controller with it, can be destroyed in the
        // middle of the test.
        auto rig = std::make_unique<SettingsScreenRig>();
        setting_edits::applyColor(rig->controller, QStringLiteral("primaryColor"), QStringLiteral("#000000"));
        // The order matters: the edit has left a rebuild pending, the controller goes, and then
        // the events run. Nothing is compared; the test passes if settle() returns without
        // touching the destroyed controller.
        rig.reset();
        settle();
    }
};

// With the GUI modules linked, this starts a GUI application, where the tests of plain functions
// make do with QTEST_GUILESS_MAIN.
QTEST_MAIN(SettingEditsTest)
#include "setting_edits_test.moc"
