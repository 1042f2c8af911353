/*
 * Checks how a settings map becomes the values that the interface reads: scales, watermark, icon
 * colours, logo, theme mode, language, currency and the names on documents and e-mail.
 * applyInstitutionSettings takes a whole map, derives these values and publishes them through
 * notifiers shared by the process. Most cases overlay a few changes on the defaults, publish, and
 * read the notifiers back. Since the theme mode depends on the theme text published before, the
 * order of publications matters, and init() starts each case from the defaults.
 */
#include "app/brand/brand_notifiers.h"
#include "core/localization/status_labels.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/institution_identity.h"
#include "features/settings/domain/default_settings.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Replaces whole top-level values: a change to "assets" replaces all the pictures and is not
// merged with them. It cannot remove a key; a test that needs one missing has to erase it itself.
Json defaultsWith(const Json &changes)
{
    Json settings = defaultSettings();
    for (const auto &item : changes.items())
        settings[item.key()] = item.value();
    return settings;
}

// Publishes the map and returns a reference into the shared notifier, not a copy. Read the result
// before the next publication, as the callers below do.
const BrandVisuals &visualsOf(const Json &changes)
{
    applyInstitutionSettings(defaultsWith(changes));
    return brandNotifiers().brandVisuals.value();
}

} // namespace

class InstitutionBrandingTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { applyInstitutionSettings(defaultSettings()); }

    void scales_data()
    {
        QTest::addColumn<Json>("changes");
        QTest::addColumn<double>("textScale");
        QTest::addColumn<double>("iconScale");
        // Sizes are percentages: 200 would be 2.0 and is cut to 1.3 for text and 1.6 for icons.
        QTest::newRow("200 clamps to the top") << Json::object({{"sidebarTextSize", 200}, {"sidebarIconSize", 200}}) << 1.3 << 1.6;
        // 50 would be 0.5, which is raised to 0.85 for text and 0.7 for icons.
        QTest::newRow("50 clamps to the bottom") << Json::object({{"sidebarTextSize", 50}, {"sidebarIconSize", 50}}) << 0.85 << 0.7;
        // A value that cannot be read as a number gives the neutral scale 1.0, not the lower
        // bound.
        QTest::newRow("text that is no number") << Json::object({{"sidebarTextSize", "abc"}, {"sidebarIconSize", "abc"}}) << 1.0 << 1.0;
        // Numbers typed as text count too, with the blanks around them removed: " 110 " gives 1.1.
        QTest::newRow("a number in text") << Json::object({{"sidebarTextSize", " 110 "}, {"sidebarIconSize", "120"}}) << 1.1 << 1.2;
    }
    void scales()
    {
        QFETCH(Json, changes);
        QFETCH(double, textScale);
        QFETCH(double, iconScale);
        const BrandVisuals &visuals = visualsOf(changes);
        // QCOMPARE compares doubles with a small relative tolerance, so the division by 100 does
        // not need to be exact.
        QCOMPARE(visuals.sidebarTextScale, textScale);
        QCOMPARE(visuals.sidebarIconScale, iconScale);
    }

    void watermark()
    {
        // A cleared field falls back to 0.06 and 320 rather than to zero, which would make the
        // watermark vanish.
        const BrandVisuals &empty = visualsOf(Json::object({{"watermarkOpacity", ""}, {"watermarkSize", ""}}));
        QCOMPARE(empty.watermarkOpacity, 0.06);
        QCOMPARE(empty.watermarkSize, 320.0);
        QCOMPARE(visualsOf(Json::object({{"watermarkOpacity", 30}})).watermarkOpacity, 0.3);
        // Only a real boolean switches the watermark on; the text "true" does not.
        QVERIFY(!visualsOf(Json::object({{"watermarkPages", "true"}})).watermarkPages);
    }

    void iconColours()
    {
        // Entries are split at ";" and trimmed around the name and the colour. "x=#12345" has five
        // digits and "palavra" has no "=", so both are dropped without harming the other two.
        const BrandVisuals &visuals = visualsOf(Json::object(
            {{"sidebarIconColors", "Início=#FF0000;  Cobranças = #00ff00 ;x=#12345;palavra"}, {"sidebarIconColor", "#336699 "}}));
        QCOMPARE(visuals.sidebarIconColors.size(), 2);
        // Names are stored in lower case, accents kept, while iconColorFor below finds them by the
        // label as displayed.
        QCOMPARE(visuals.sidebarIconColors.value(QStringLiteral("início")), QColor(0xFF, 0, 0));
        QCOMPARE(visuals.sidebarIconColors.value(QStringLiteral("cobranças")), QColor(0, 0xFF, 0));
        QCOMPARE(visuals.iconColorFor(QStringLiteral("Início"), Qt::black), QColor(0xFF, 0, 0));
        // "Clientes" has no entry of its own, so the general icon colour applies; black would be
        // used only without that one.
        QCOMPARE(visuals.iconColorFor(QStringLiteral("Clientes"), Qt::black), QColor(0x33, 0x66, 0x99));
        // A colour needs "#" and exactly six digits: a missing "#" and an eight-digit form with
        // alpha both leave it unset.
        QVERIFY(!visualsOf(Json::object({{"sidebarIconColor", "336699"}})).sidebarIconColor);
        QVERIFY(!visualsOf(Json::object({{"sidebarIconColor", "#FF336699"}})).sidebarIconColor);
    }

    void sidebarAndLogo()
    {
        Json assets = Json::object({{"logo", Json::object({{"name", "l.png"}, {"data", "AAAA"}})}});
        const BrandVisuals &visuals = visualsOf(Json::object(
            {{"sidebar", "Compacto"}, {"navigation", "Texto"}, {"assets", assets}, {"sidebarBold", true}}));
        QVERIFY(visuals.compactSidebar);
        QVERIFY(!visuals.showIcons);
        QVERIFY(visuals.sidebarBold);
        // The stored Base64 text is wrapped as a data URI with a PNG type.
        QCOMPARE(visuals.logo, std::optional<QString>(QStringLiteral("data:image/png;base64,AAAA")));
        // With no watermark picture among the assets, the logo stands in for it; the stamp has no
        // such substitute.
        QCOMPARE(visuals.watermarkImage, visuals.logo);
        QVERIFY(!visuals.stamp);
        // A missing key must act like the default. It is erased from a full map because
        // defaultsWith can only set values.
        Json withoutNavigation = defaultSettings();
        withoutNavigation.erase("navigation");
        applyInstitutionSettings(withoutNavigation);
        QVERIFY(brandNotifiers().brandVisuals.value().showIcons);
    }

    void themeModeFollowsOnlyAChangedThemeText()
    {
        BrandNotifiers &brand = brandNotifiers();
        applyInstitutionSettings(defaultsWith(Json::object({{"theme", "Escuro"}})));
        QCOMPARE(brand.themeMode.value(), ThemeMode::dark);
        // The menu's own choice survives a publication whose theme text is unchanged.
        brand.themeMode.setValue(ThemeMode::light);
        // The theme text is "Escuro" both times and only the colour differs, so the mode set by
        // hand stays light.
        applyInstitutionSettings(defaultsWith(Json::object({{"theme", "Escuro"}, {"primaryColor", "#123456"}})));
        QCOMPARE(brand.themeMode.value(), ThemeMode::light);
        // Now the text changes from "Escuro" to "Sistema", and the setting takes over again.
        applyInstitutionSettings(defaultsWith(Json::object({{"theme", "Sistema"}})));
        QCOMPARE(brand.themeMode.value(), ThemeMode::system);
    }

    void languageAndCurrency_data()
    {
        QTest::addColumn<Json>("language");
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << Json("English") << QStringLiteral("en");
        // The language text is matched with its exact case; what does not match falls back to
        // pt_MZ.
        QTest::newRow("english in lower case") << Json("english") << QStringLiteral("pt_MZ");
        QTest::newRow("Portugal") << Json("Português (Portugal)") << QStringLiteral("pt_PT");
        QTest::newRow("Mozambique") << Json("Português (Moçambique)") << QStringLiteral("pt_MZ");
    }
    void languageAndCurrency()
    {
        QFETCH(Json, language);
        QFETCH(QString, locale);
        applyInstitutionSettings(defaultsWith(Json::object({{"language", language}, {"currency", "USD"}})));
        QCOMPARE(brandNotifiers().localeCode.value(), locale);
        QCOMPARE(statusLanguageCode().value(), locale);
        QCOMPARE(brandNotifiers().currencyCode.value(), QStringLiteral("USD"));
    }

    void everyCallNotifiesPaletteAndVisuals()
    {
        BrandNotifiers &brand = brandNotifiers();
        QSignalSpy palette(&brand.brandPalette, &Notifier::changed);
        QSignalSpy visuals(&brand.brandVisuals, &Notifier::changed);
        QSignalSpy locale(&brand.localeCode, &Notifier::changed);
        const Json settings = defaultSettings();
        // Two publications of the same map give two palette and two visuals notifications, while
        // the locale code stays silent because its value is unchanged.
        applyInstitutionSettings(settings);
        applyInstitutionSettings(settings);
        QCOMPARE(palette.size(), 2);
        QCOMPARE(visuals.size(), 2);
        QCOMPARE(locale.size(), 0);
    }

    void thePublishedMapIsACopy()
    {
        Json settings = defaultsWith(Json::object({{"tradeName", "Caixa Norte"}}));
        applyInstitutionSettings(settings);
        // Changing the caller's map after the call must not reach what was published.
        settings["tradeName"] = "Mudado depois";
        QCOMPARE(appliedInstitutionSettings().at("tradeName"), Json("Caixa Norte"));
        // The default "#007AFF" is 0, 0x7A, 0xFF; changing a name leaves the palette alone.
        QCOMPARE(brandNotifiers().brandPalette.value().primary, QColor(0, 0x7A, 0xFF));
    }

    void documentName_data()
    {
        QTest::addColumn<Json>("changes");
        QTest::addColumn<QString>("documentName");
        QTest::addColumn<QString>("senderName");
        // A legal name that is still the placeholder does not count, so the document takes the
        // trade name.
        QTest::newRow("the defaults") << Json::object() << QString::fromUtf8(kPlaceholderTradeName)
                                      << QString::fromUtf8(kPlaceholderTradeName);
        // A real legal name, trimmed, heads the documents, but the e-mail sender stays the trade
        // name.
        QTest::newRow("a legal name") << Json::object({{"legalName", " Caixa Norte, SA "}, {"tradeName", "Caixa"}})
                                      << QStringLiteral("Caixa Norte, SA") << QStringLiteral("Caixa");
        // With the trade name blank, even the placeholder legal name is better than nothing and
        // serves for both.
        QTest::newRow("placeholder legal name and a blank trade name")
            << Json::object({{"tradeName", "  "}}) << QString::fromUtf8(kPlaceholderLegalName)
            << QString::fromUtf8(kPlaceholderLegalName);
        // With nothing usable in either field, a fixed name keeps the result from being empty.
        QTest::newRow("both blank") << Json::object({{"tradeName", ""}, {"legalName", " "}}) << QStringLiteral("Orbalend")
                                    << QStringLiteral("Orbalend");
    }
    void documentName()
    {
        QFETCH(Json, changes);
        QFETCH(QString, documentName);
        QFETCH(QString, senderName);
        const Json settings = defaultsWith(changes);
        // Checked before this map is published, so the overloads with an argument cannot be
        // reading the applied settings.
        QCOMPARE(institutionDocumentName(settings), documentName);
        QCOMPARE(institutionEmailSenderName(settings), senderName);
        // Without a map, the names come from the settings applied last.
        applyInstitutionSettings(settings);
        QCOMPARE(institutionDocumentName(), documentName);
        QCOMPARE(institutionEmailSenderName(), senderName);
    }
};

// No GUI application is started; QColor and the notifiers work without one.
QTEST_GUILESS_MAIN(InstitutionBrandingTest)
#include "institution_branding_test.moc"
