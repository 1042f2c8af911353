#include "app/brand/brand_from_settings.h"

#include <QTest>

Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(ThemeMode)
Q_DECLARE_METATYPE(std::optional<QColor>)

namespace {

QRgb rgba(const QColor &color) { return color.rgba(); }

// The appearance part of a settings map as the schema's defaults fill it.
Json defaultAppearance()
{
    return Json::parse(R"json({
        "theme": "Sistema", "primaryColor": "#007AFF", "secondaryColor": "#1D1D1F",
        "accentColor": "#FF9500", "fontFamily": "System", "fontScale": 100,
        "density": "Confortável", "sidebarStyle": "Sistema", "sidebarColor": "#007AFF",
        "sidebarGradient": "Oceano", "sidebarGradientStartColor": "#0A84FF",
        "sidebarGradientEndColor": "#5E5CE6", "sidebarGradientDirection": "Vertical",
        "sidebarIntensity": 100, "sidebar": "Expandido", "navigation": "Ícones e texto",
        "sidebarIconStyle": "Preenchidos", "sidebarBold": false, "sidebarTextSize": 100,
        "sidebarIconSize": 100, "sidebarIconColor": "", "sidebarIconColors": "",
        "tradeName": "Minha instituição", "institutionBio": "Microcrédito, grandes histórias",
        "watermarkPages": true, "watermarkOpacity": 6, "watermarkSize": 320,
        "currency": "MT", "language": "Português (Moçambique)", "assets": {}
    })json");
}

Json with(Json settings, const char *key, Json value)
{
    settings[key] = std::move(value);
    return settings;
}

} // namespace

class BrandFromSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void typeDefaults()
    {
        const BrandVisuals visuals;
        QCOMPARE(visuals.sidebarBold, false);
        QCOMPARE(visuals.filledIcons, true);
        QCOMPARE(visuals.sidebarTextScale, 1.0);
        QCOMPARE(visuals.sidebarIconScale, 1.0);
        QVERIFY(!visuals.sidebarIconColor);
        QVERIFY(visuals.sidebarIconColors.isEmpty());
        QVERIFY(visuals.gradientColors.isEmpty());
        QCOMPARE(visuals.gradientDirection, u"Vertical"_qs);
        QCOMPARE(visuals.watermarkPages, true);
        QCOMPARE(visuals.watermarkOpacity, 0.045);
        QCOMPARE(visuals.watermarkSize, 560.0);
        QCOMPARE(visuals.density, u"Confortável"_qs);
        QCOMPARE(rgba(visuals.accentColor), 0xFFFF9500u);
        QVERIFY(!visuals.alternateLogo && !visuals.favicon && !visuals.logo && !visuals.watermarkImage);
        QVERIFY(!visuals.stamp && !visuals.signature && !visuals.tradeName && !visuals.institutionBio);
        QCOMPARE(visuals.compactSidebar, false);
        QCOMPARE(visuals.showIcons, true);
        QCOMPARE(visuals.sidebarStyle, u"Sistema"_qs);
        QCOMPARE(visuals.sidebarGradient, u"Oceano"_qs);
        QCOMPARE(rgba(visuals.sidebarColor), 0xFF007AFFu);
        QCOMPARE(visuals.sidebarIntensity, 1.0);
        QCOMPARE(rgba(visuals.brandInk), 0xFF1D1D1Fu);
        QCOMPARE(visuals.fontScale, 1.0);
        QCOMPARE(visuals.fontFamily, u"System"_qs);

        const BrandPalette palette;
        QCOMPARE(rgba(palette.primary), 0xFF007AFFu);
        QCOMPARE(rgba(palette.secondary), 0xFF1D1D1Fu);
    }

    void readsDefaultSettings()
    {
        const BrandVisuals visuals = brandVisualsFromSettings(defaultAppearance());
        QCOMPARE(visuals.sidebarBold, false);
        QCOMPARE(visuals.filledIcons, true);
        QCOMPARE(visuals.sidebarTextScale, 1.0);
        QCOMPARE(visuals.sidebarIconScale, 1.0);
        QVERIFY(!visuals.sidebarIconColor);
        QVERIFY(visuals.sidebarIconColors.isEmpty());
        QCOMPARE(visuals.gradientColors.size(), 2);
        QCOMPARE(rgba(visuals.gradientColors.at(0)), 0xFF0A84FFu);
        QCOMPARE(rgba(visuals.gradientColors.at(1)), 0xFF5E5CE6u);
        QCOMPARE(visuals.gradientDirection, u"Vertical"_qs);
        QCOMPARE(visuals.watermarkPages, true);
        QCOMPARE(visuals.watermarkOpacity, 0.06);
        QCOMPARE(visuals.watermarkSize, 320.0);
        QCOMPARE(visuals.density, u"Confortável"_qs);
        QCOMPARE(visuals.tradeName, std::optional<QString>(u"Minha instituição"_qs));
        QCOMPARE(visuals.institutionBio, std::optional<QString>(u"Microcrédito, grandes histórias"_qs));
        QCOMPARE(visuals.compactSidebar, false);
        QCOMPARE(visuals.showIcons, true);
        QVERIFY(!visuals.logo && !visuals.watermarkImage && !visuals.favicon);
        QCOMPARE(visuals.fontFamily, u"System"_qs);
        QCOMPARE(visuals.fontScale, 1.0);
    }

    // An empty map shows the fallbacks of the derivation, which are not all
    // the type's defaults.
    void readsEmptySettings()
    {
        const BrandVisuals visuals = brandVisualsFromSettings(Json::object());
        QCOMPARE(visuals.sidebarBold, false);
        QCOMPARE(visuals.filledIcons, true);
        QCOMPARE(visuals.watermarkPages, false);
        QCOMPARE(visuals.watermarkOpacity, 0.06);
        QCOMPARE(visuals.watermarkSize, 320.0);
        QCOMPARE(visuals.gradientDirection, u"Vertical"_qs);
        QCOMPARE(visuals.sidebarStyle, u"Sistema"_qs);
        QCOMPARE(visuals.sidebarGradient, u"Oceano"_qs);
        QCOMPARE(visuals.density, u"null"_qs);
        QCOMPARE(visuals.fontFamily, u"null"_qs);
        QCOMPARE(visuals.tradeName, std::optional<QString>(u"null"_qs));
        QCOMPARE(rgba(visuals.accentColor), 0xFFFF9500u);
        QCOMPARE(rgba(visuals.sidebarColor), 0xFF007AFFu);
        QCOMPARE(visuals.sidebarIntensity, 1.0);
        QVERIFY(!visuals.sidebarIconColor);
        QVERIFY(!visuals.logo);
    }

    void readsNumbers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Json>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("text size 200 clamps to 1.3") << u"sidebarTextSize"_qs << Json(200) << 1.3;
        QTest::newRow("text size 50 clamps to 0.85") << u"sidebarTextSize"_qs << Json(50) << 0.85;
        QTest::newRow("text size abc is 1.0") << u"sidebarTextSize"_qs << Json("abc") << 1.0;
        QTest::newRow("text size as text") << u"sidebarTextSize"_qs << Json(" 110 ") << 1.1;
        QTest::newRow("icon size 200 clamps to 1.6") << u"sidebarIconSize"_qs << Json(200) << 1.6;
        QTest::newRow("icon size 50 clamps to 0.7") << u"sidebarIconSize"_qs << Json(50) << 0.7;
        QTest::newRow("icon size 125.5") << u"sidebarIconSize"_qs << Json(125.5) << 1.255;
        QTest::newRow("empty opacity is 0.06") << u"watermarkOpacity"_qs << Json("") << 0.06;
        QTest::newRow("opacity 30 not clamped") << u"watermarkOpacity"_qs << Json(30) << 0.3;
        QTest::newRow("empty watermark size is 320") << u"watermarkSize"_qs << Json("") << 320.0;
        QTest::newRow("watermark size not divided") << u"watermarkSize"_qs << Json("480") << 480.0;
        QTest::newRow("intensity 250 not clamped") << u"sidebarIntensity"_qs << Json(250) << 2.5;
        QTest::newRow("font scale 120") << u"fontScale"_qs << Json(120) << 1.2;
        QTest::newRow("font scale 300 not clamped") << u"fontScale"_qs << Json(300) << 3.0;
        QTest::newRow("boolean is no number") << u"fontScale"_qs << Json(true) << 1.0;
        // A corrupt value must not turn a scale into a non-number.
        QTest::newRow("NaN text refused") << u"fontScale"_qs << Json("NaN") << 1.0;
    }
    void readsNumbers()
    {
        QFETCH(QString, key);
        QFETCH(Json, value);
        QFETCH(double, expected);
        const BrandVisuals visuals = brandVisualsFromSettings(with(defaultAppearance(), key.toUtf8().constData(), value));
        const QHash<QString, double> read{
            {u"sidebarTextSize"_qs, visuals.sidebarTextScale},
            {u"sidebarIconSize"_qs, visuals.sidebarIconScale},
            {u"watermarkOpacity"_qs, visuals.watermarkOpacity},
            {u"watermarkSize"_qs, visuals.watermarkSize},
            {u"sidebarIntensity"_qs, visuals.sidebarIntensity},
            {u"fontScale"_qs, visuals.fontScale},
        };
        QCOMPARE(read.value(key), expected);
    }

    void readsFlags()
    {
        Json settings = defaultAppearance();
        settings["sidebarBold"] = true;
        settings["sidebarIconStyle"] = "Lineares";
        settings["watermarkPages"] = false;
        settings["sidebar"] = "Compacto";
        settings["navigation"] = "Texto";
        BrandVisuals visuals = brandVisualsFromSettings(settings);
        QCOMPARE(visuals.sidebarBold, true);
        QCOMPARE(visuals.filledIcons, false);
        QCOMPARE(visuals.watermarkPages, false);
        QCOMPARE(visuals.compactSidebar, true);
        QCOMPARE(visuals.showIcons, false);

        // Only the boolean true counts as true.
        settings["sidebarBold"] = "true";
        settings["watermarkPages"] = "true";
        settings["sidebarIconStyle"] = "lineares";
        settings["navigation"] = "texto";
        visuals = brandVisualsFromSettings(settings);
        QCOMPARE(visuals.sidebarBold, false);
        QCOMPARE(visuals.watermarkPages, false);
        QCOMPARE(visuals.filledIcons, true);
        QCOMPARE(visuals.showIcons, true);
    }

    void readsTextsAndColors()
    {
        Json settings = defaultAppearance();
        settings["sidebarGradientDirection"] = "Diagonal";
        settings["sidebarStyle"] = "Gradiente";
        settings["sidebarGradient"] = "Pôr do sol";
        settings["density"] = "Compacta";
        settings["fontFamily"] = "Manrope";
        settings["tradeName"] = "  Kuvumba Crédito  ";
        settings["accentColor"] = "#34C759";
        settings["sidebarColor"] = "not a colour";
        settings["sidebarGradientStartColor"] = "#FF2D55";
        settings["sidebarGradientEndColor"] = Json();
        const BrandVisuals visuals = brandVisualsFromSettings(settings);
        QCOMPARE(visuals.gradientDirection, u"Diagonal"_qs);
        QCOMPARE(visuals.sidebarStyle, u"Gradiente"_qs);
        QCOMPARE(visuals.sidebarGradient, u"Pôr do sol"_qs);
        QCOMPARE(visuals.density, u"Compacta"_qs);
        QCOMPARE(visuals.fontFamily, u"Manrope"_qs);
        QCOMPARE(visuals.tradeName, std::optional<QString>(u"  Kuvumba Crédito  "_qs));
        QCOMPARE(rgba(visuals.accentColor), 0xFF34C759u);
        QCOMPARE(rgba(visuals.sidebarColor), 0xFF007AFFu);
        QCOMPARE(rgba(visuals.gradientColors.at(0)), 0xFFFF2D55u);
        QCOMPARE(rgba(visuals.gradientColors.at(1)), 0xFF5E5CE6u);
        QCOMPARE(rgba(visuals.brandInk), 0xFF1D1D1Fu);
    }

    void readsPictures()
    {
        Json settings = defaultAppearance();
        settings["assets"] = Json::parse(R"json({
            "logo": {"name": "logo.png", "data": "AAAA"},
            "alternate": {"name": "dark.png", "data": "BBBB"},
            "favicon": "not a map",
            "stamp": {"name": "stamp.png"},
            "signature": null
        })json");
        const BrandVisuals visuals = brandVisualsFromSettings(settings);
        QCOMPARE(visuals.logo, std::optional<QString>(u"data:image/png;base64,AAAA"_qs));
        QCOMPARE(visuals.watermarkImage, visuals.logo);
        QCOMPARE(visuals.alternateLogo, std::optional<QString>(u"data:image/png;base64,BBBB"_qs));
        QVERIFY(!visuals.favicon);
        QCOMPARE(visuals.stamp, std::optional<QString>(u"data:image/png;base64,null"_qs));
        QVERIFY(!visuals.signature);
    }

    void readsIconColor_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<std::optional<QColor>>("color");
        QTest::newRow("hash and six digits") << Json("#FF3B30") << std::optional<QColor>(QColor::fromRgba(0xFFFF3B30u));
        QTest::newRow("trailing blank accepted") << Json("#34c759 ") << std::optional<QColor>(QColor::fromRgba(0xFF34C759u));
        QTest::newRow("digits without hash") << Json("FF3B30") << std::optional<QColor>();
        QTest::newRow("hash and eight digits") << Json("#80FF3B30") << std::optional<QColor>();
        QTest::newRow("empty") << Json("") << std::optional<QColor>();
        QTest::newRow("absent") << Json() << std::optional<QColor>();
    }
    void readsIconColor()
    {
        QFETCH(Json, value);
        QFETCH(std::optional<QColor>, color);
        const BrandVisuals visuals = brandVisualsFromSettings(with(defaultAppearance(), "sidebarIconColor", value));
        QCOMPARE(visuals.sidebarIconColor.has_value(), color.has_value());
        if (color)
            QCOMPARE(rgba(*visuals.sidebarIconColor), rgba(*color));
    }

    void readsIconColorList()
    {
        const Json settings = with(defaultAppearance(), "sidebarIconColors",
                                   Json("Início=#FF0000;  Cobranças = #00ff00 ; x=#12345; Clientes"));
        const BrandVisuals visuals = brandVisualsFromSettings(settings);
        QCOMPARE(visuals.sidebarIconColors.keys(), (QStringList{u"cobranças"_qs, u"início"_qs}));
        QCOMPARE(rgba(visuals.sidebarIconColors.value(u"início"_qs)), 0xFFFF0000u);
        QCOMPARE(rgba(visuals.sidebarIconColors.value(u"cobranças"_qs)), 0xFF00FF00u);
    }

    void iconColorListKeepsTheLastPieceOfAKey()
    {
        const Json settings = with(defaultAppearance(), "sidebarIconColors",
                                   Json("Clientes=#FF0000; clientes=#0000FF; Relatórios=a=#00FF00"));
        const BrandVisuals visuals = brandVisualsFromSettings(settings);
        QCOMPARE(visuals.sidebarIconColors.size(), 2);
        QCOMPARE(rgba(visuals.sidebarIconColors.value(u"clientes"_qs)), 0xFF0000FFu);
        // Key before the first "=", colour after the last one.
        QCOMPARE(rgba(visuals.sidebarIconColors.value(u"relatórios"_qs)), 0xFF00FF00u);
    }

    void picksIconColorByLabel()
    {
        BrandVisuals visuals;
        const QColor fallback = QColor::fromRgba(0xFF8E8E93u);
        QCOMPARE(rgba(visuals.iconColorFor(u"Clientes"_qs, fallback)), 0xFF8E8E93u);
        visuals.sidebarIconColor = QColor::fromRgba(0xFF111111u);
        QCOMPARE(rgba(visuals.iconColorFor(u"Clientes"_qs, fallback)), 0xFF111111u);
        visuals.sidebarIconColors.insert(u"início"_qs, QColor::fromRgba(0xFFFF0000u));
        QCOMPARE(rgba(visuals.iconColorFor(u"INÍCIO"_qs, fallback)), 0xFFFF0000u);
        QCOMPARE(rgba(visuals.iconColorFor(u"Início"_qs, fallback)), 0xFFFF0000u);
        QCOMPARE(rgba(visuals.iconColorFor(u"Clientes"_qs, fallback)), 0xFF111111u);
    }

    void readsPalette()
    {
        Json settings = defaultAppearance();
        settings["primaryColor"] = "#AF52DE";
        settings["secondaryColor"] = "rubbish";
        const BrandPalette palette = brandPaletteFromSettings(settings);
        QCOMPARE(rgba(palette.primary), 0xFFAF52DEu);
        QCOMPARE(rgba(palette.secondary), 0xFF1D1D1Fu);
        const BrandPalette empty = brandPaletteFromSettings(Json::object());
        QCOMPARE(rgba(empty.primary), 0xFF007AFFu);
        QCOMPARE(rgba(empty.secondary), 0xFF1D1D1Fu);
    }

    void readsThemeMode_data()
    {
        QTest::addColumn<Json>("theme");
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("Claro") << Json("Claro") << ThemeMode::light;
        QTest::newRow("Escuro") << Json("Escuro") << ThemeMode::dark;
        QTest::newRow("Sistema") << Json("Sistema") << ThemeMode::system;
        QTest::newRow("lower case is no match") << Json("escuro") << ThemeMode::system;
        QTest::newRow("absent") << Json() << ThemeMode::system;
    }
    void readsThemeMode()
    {
        QFETCH(Json, theme);
        QFETCH(ThemeMode, mode);
        QCOMPARE(themeModeFromSettings(with(defaultAppearance(), "theme", theme)), mode);
    }

    void readsLocaleCode_data()
    {
        QTest::addColumn<Json>("language");
        QTest::addColumn<QString>("code");
        QTest::newRow("English") << Json("English") << u"en"_qs;
        QTest::newRow("Portugal") << Json("Português (Portugal)") << u"pt_PT"_qs;
        QTest::newRow("Mozambique") << Json("Português (Moçambique)") << u"pt_MZ"_qs;
        QTest::newRow("lower-case english") << Json("english") << u"pt_MZ"_qs;
        QTest::newRow("absent") << Json() << u"pt_MZ"_qs;
    }
    void readsLocaleCode()
    {
        QFETCH(Json, language);
        QFETCH(QString, code);
        QCOMPARE(localeCodeFromSettings(with(defaultAppearance(), "language", language)), code);
    }

    void writesSettingText_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("text as it is") << Json(" MT ") << u" MT "_qs;
        QTest::newRow("whole number") << Json(100) << u"100"_qs;
        QTest::newRow("decimal number") << Json(0.1) << u"0.1"_qs;
        QTest::newRow("boolean") << Json(true) << u"true"_qs;
        QTest::newRow("null") << Json() << u"null"_qs;
        QTest::newRow("empty text stays empty") << Json("") << QString();
    }
    void writesSettingText()
    {
        QFETCH(Json, value);
        QFETCH(QString, text);
        QCOMPARE(settingText(with(Json::object(), "currency", value), "currency"), text);
    }

    void absentKeyTextIsNull()
    {
        QCOMPARE(settingText(Json::object(), "currency"), u"null"_qs);
        QCOMPARE(settingText(Json::array(), "currency"), u"null"_qs);
    }
};

QTEST_GUILESS_MAIN(BrandFromSettingsTest)
#include "brand_from_settings_test.moc"
