/*
 * Pins down what a ThemeBuilder derives from brightness, palette and visual settings: colour
 * tokens, the wider colour scheme, text styles, density, state overlays and field borders. Each
 * test builds its own short-lived builders and compares one group of results with literal values,
 * mostly from data rows. Colours are written as 0xAARRGGBB numbers and pass through a small helper
 * that keeps their alpha. Several groups depend on each other: the field borders repeat the token
 * for field edges, and the text colours repeat the ink and muted tokens, so changing a token can
 * mean changing expected values in more than one place.
 */
#include "app/theme/theme_builder.h"

#include <QTest>

namespace {

// fromRgba() keeps the alpha byte. The QColor constructor that takes a QRgb ignores it and makes
// the colour opaque, which would spoil rows such as 0x38007AFF.
QColor rgba(QRgb value)
{
    return QColor::fromRgba(value);
}

// The default secondary is the same colour that the scheme rows expect from a default palette in
// the light theme.
BrandPalette palette(QRgb primary, QRgb secondary = 0xFF1D1D1F)
{
    return BrandPalette{rgba(primary), rgba(secondary)};
}

} // namespace

// Slots ending in _data fill the table for the test whose name they extend. The test then runs
// once per row and reads the columns by name with QFETCH, so the names and types must agree on
// both sides.
class ThemeBuilderTest : public QObject
{
    Q_OBJECT

private slots:
    void tokens_data();
    void tokens();
    void scheme_data();
    void scheme();
    void onPrimaryFollowsLuminance_data();
    void onPrimaryFollowsLuminance();
    void darkSecondaryIgnoresPalette();
    void textRolesScaleAndName_data();
    void textRolesScaleAndName();
    void bodySmallIsMuted();
    void systemFontResolvesToInter();
    void density_data();
    void density();
    void overlayPrecedence_data();
    void overlayPrecedence();
    void fieldBorders();
};

// Every token in both brightnesses, for the default palette (#007AFF).
void ThemeBuilderTest::tokens_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QColor>("expected");
    // Builds the row's name from brightness and token, such as "dark soft", so a failure names
    // both and the two rows of one token stay apart.
    const auto row = [](bool dark, const char *token, QRgb value) {
        QTest::addRow("%s %s", dark ? "dark" : "light", token) << dark << QString::fromLatin1(token) << rgba(value);
    };
    // These three do not depend on the brightness, so the same value is expected twice.
    for (const bool dark : {false, true}) {
        row(dark, "primary", 0xFF007AFF);
        row(dark, "onPrimary", 0xFFFFFFFF);
        row(dark, "accent", 0xFFFF9500);
    }
    // The light tint is opaque, while the dark one is the primary itself at alpha 0x38 = 56, about
    // 22 %, and lets the surface below show through.
    row(false, "soft", 0xFFE3F0FF);
    row(true, "soft", 0x38007AFF);
    row(false, "bg", 0xFFF5F5F7);
    row(true, "bg", 0xFF0B0B0D);
    row(false, "surface", 0xFFFFFFFF);
    row(true, "surface", 0xFF1C1C1E);
    row(false, "line", 0xFFE5E5EA);
    row(true, "line", 0xFF38383A);
    row(false, "ink", 0xFF1D1D1F);
    row(true, "ink", 0xFFF5F5F7);
    row(false, "ink2", 0xFF3A3A3C);
    row(true, "ink2", 0xFFD1D1D6);
    row(false, "muted", 0xFF6E6E73);
    row(true, "muted", 0xFF98989D);
    row(false, "fill", 0x14787880);
    row(true, "fill", 0x2E787880);
    row(false, "field", 0xFFF2F2F7);
    row(true, "field", 0x3D767680);
    // The light edge is fully transparent and the dark one is white at alpha 0x12 = 18.
    // fieldBorders expects the same two alphas for the resting border.
    row(false, "fieldEdge", 0x00000000);
    row(true, "fieldEdge", 0x12FFFFFF);
    row(false, "elevated", 0xFFFFFFFF);
    row(true, "elevated", 0xFF2C2C2E);
    row(false, "accentText", 0xFF007AFF);
    // The dark value equals the primary mixed with 30 % white: red 0.3 * 255 = 77 (0x4D), green
    // 122 + 0.3 * 133 = 162 (0xA2), blue stays 255.
    row(true, "accentText", 0xFF4DA2FF);
}

void ThemeBuilderTest::tokens()
{
    QFETCH(bool, dark);
    QFETCH(QString, token);
    QFETCH(QColor, expected);
    const ThemeTokens t = ThemeBuilder(dark, BrandPalette{}, BrandVisuals{}).tokens();
    // Struct members cannot be reached by a name held in a string, so this table links the rows to
    // them. A new token needs an entry here as well as its rows.
    const QHash<QString, QColor> byName = {
        {QStringLiteral("primary"), t.primary},     {QStringLiteral("onPrimary"), t.onPrimary},
        {QStringLiteral("accent"), t.accent},       {QStringLiteral("soft"), t.soft},
        {QStringLiteral("bg"), t.bg},               {QStringLiteral("surface"), t.surface},
        {QStringLiteral("line"), t.line},           {QStringLiteral("ink"), t.ink},
        {QStringLiteral("ink2"), t.ink2},           {QStringLiteral("muted"), t.muted},
        {QStringLiteral("fill"), t.fill},           {QStringLiteral("field"), t.field},
        {QStringLiteral("fieldEdge"), t.fieldEdge}, {QStringLiteral("elevated"), t.elevated},
        {QStringLiteral("accentText"), t.accentText},
    };
    // Without this check a mistyped name would compare an invalid colour and give a misleading
    // message.
    QVERIFY(byName.contains(token));
    // Compares 8 bits per channel. QColor's own comparison also looks at its 16-bit channels and
    // colour model, so an alpha set as a fraction could differ although the visible colour is the
    // same.
    QCOMPARE(byName.value(token).rgba(), expected.rgba());
}

void ThemeBuilderTest::scheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QColor>("expected");
    const auto row = [](bool dark, const char *role, QRgb value) {
        QTest::addRow("%s %s", dark ? "dark" : "light", role) << dark << QString::fromLatin1(role) << rgba(value);
    };
    // Unlike the tokens, many roles are checked in one brightness only; a missing row does not
    // mean that the two values are equal.
    row(false, "secondary", 0xFF1D1D1F);
    row(false, "onSecondary", 0xFFFFFFFF);
    row(true, "onSecondary", 0xFF0B0B0D);
    row(false, "error", 0xFFFF3B30);
    row(false, "tertiaryContainer", 0xFFFFF4E5);
    // The dark containers are the strong colour at low alpha: here the accent #FF9500 at 0x2E =
    // 46, and for errors #FF3B30 at 0x33 = 51, which is 20 %. The light ones are opaque tints.
    row(true, "tertiaryContainer", 0x2EFF9500);
    row(false, "onTertiaryContainer", 0xFFC25E00);
    row(false, "errorContainer", 0xFFFFECEB);
    row(true, "errorContainer", 0x33FF3B30);
    row(true, "onErrorContainer", 0xFFFF6961);
    row(false, "surfaceContainerHigh", 0xFFE9E9EE);
    row(true, "surfaceContainerHigh", 0xFF323235);
    row(false, "outline", 0xFFC7C7CC);
    row(true, "outline", 0xFF545458);
    row(false, "inverseSurface", 0xFF1D1D1F);
    row(true, "onInverseSurface", 0xFF1D1D1F);
    // Equals the primary mixed with 40 % white: red 0.4 * 255 = 102 (0x66), green 122 + 0.4 * 133
    // = 175 (0xAF). In the dark theme the primary is used as it is.
    row(false, "inversePrimary", 0xFF66AFFF);
    row(true, "inversePrimary", 0xFF007AFF);
    row(false, "surfaceTint", 0x00000000);
    row(false, "onTertiary", 0xFFFFFFFF);
}

void ThemeBuilderTest::scheme()
{
    QFETCH(bool, dark);
    QFETCH(QString, role);
    QFETCH(QColor, expected);
    const ColorScheme s = ThemeBuilder(dark, BrandPalette{}, BrandVisuals{}).scheme();
    const QHash<QString, QColor> byName = {
        {QStringLiteral("secondary"), s.secondary},
        {QStringLiteral("onSecondary"), s.onSecondary},
        {QStringLiteral("error"), s.error},
        {QStringLiteral("tertiaryContainer"), s.tertiaryContainer},
        {QStringLiteral("onTertiaryContainer"), s.onTertiaryContainer},
        {QStringLiteral("errorContainer"), s.errorContainer},
        {QStringLiteral("onErrorContainer"), s.onErrorContainer},
        {QStringLiteral("surfaceContainerHigh"), s.surfaceContainerHigh},
        {QStringLiteral("outline"), s.outline},
        {QStringLiteral("inverseSurface"), s.inverseSurface},
        {QStringLiteral("onInverseSurface"), s.onInverseSurface},
        {QStringLiteral("inversePrimary"), s.inversePrimary},
        {QStringLiteral("surfaceTint"), s.surfaceTint},
        {QStringLiteral("onTertiary"), s.onTertiary},
    };
    QVERIFY(byName.contains(role));
    QCOMPARE(byName.value(role).rgba(), expected.rgba());
}

void ThemeBuilderTest::onPrimaryFollowsLuminance_data()
{
    QTest::addColumn<QColor>("primary");
    QTest::addColumn<QColor>("onPrimary");
    // By the usual relative luminance formula this yellow is about 0.64 and the blue below about
    // 0.21, so the two rows lie well apart.
    QTest::newRow("yellow takes black text") << QColor(0xFF, 0xCC, 0x00) << QColor(Qt::black);
    QTest::newRow("blue takes white text") << QColor(0x00, 0x7A, 0xFF) << QColor(Qt::white);
}

void ThemeBuilderTest::onPrimaryFollowsLuminance()
{
    QFETCH(QColor, primary);
    QFETCH(QColor, onPrimary);
    for (const bool dark : {false, true}) {
        // The secondary is black in both rows. White text on blue therefore shows that the text
        // colour is not taken from the palette's secondary.
        const ThemeBuilder builder(dark, BrandPalette{primary, QColor(Qt::black)}, BrandVisuals{});
        // Tokens and scheme both carry this colour, and they must not drift apart.
        QCOMPARE(builder.tokens().onPrimary, onPrimary);
        QCOMPARE(builder.scheme().onPrimary, onPrimary);
    }
}

void ThemeBuilderTest::darkSecondaryIgnoresPalette()
{
    const BrandPalette red = palette(0xFF007AFF, 0xFFFF0000);
    // The dark theme puts its own light grey, the same value as the dark ink2 token, in place of
    // the brand's red. The light theme below passes the red through.
    QCOMPARE(ThemeBuilder(true, red, BrandVisuals{}).scheme().secondary, QColor(0xD1, 0xD1, 0xD6));
    QCOMPARE(ThemeBuilder(false, red, BrandVisuals{}).scheme().secondary, QColor(0xFF, 0x00, 0x00));
}

void ThemeBuilderTest::textRolesScaleAndName_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("titleLarge");
    QTest::addColumn<double>("bodySmall");
    QTest::addColumn<double>("displaySmall");
    QTest::newRow("standard") << 1.0 << 21.0 << 12.0 << 34.0;
    // Sizes are the standard ones times the scale: 21 * 1.2 = 25.2, 12 * 1.2 = 14.4 and 34 * 1.2 =
    // 40.8.
    QTest::newRow("20 % larger") << 1.2 << 25.2 << 14.4 << 40.8;
    QTest::newRow("smaller") << 0.9 << 18.9 << 10.8 << 30.6;
}

void ThemeBuilderTest::textRolesScaleAndName()
{
    QFETCH(double, scale);
    QFETCH(double, titleLarge);
    QFETCH(double, bodySmall);
    QFETCH(double, displaySmall);
    BrandVisuals visuals;
    visuals.fontScale = scale;
    const TextTheme text = ThemeBuilder(false, BrandPalette{}, visuals).textTheme();
    // A product such as 21 * 1.2 may differ from the literal in its last bits, so the sizes are
    // compared with a relative tolerance.
    QVERIFY(qFuzzyCompare(text.titleLarge.size, titleLarge));
    QVERIFY(qFuzzyCompare(text.bodySmall.size, bodySmall));
    QVERIFY(qFuzzyCompare(text.displaySmall.size, displaySmall));
    // From here on the values are the same for every row: weight, letter spacing and line height
    // do not grow with the font scale.
    QCOMPARE(text.titleLarge.weight, 700);
    QCOMPARE(text.titleLarge.letterSpacing, -0.4);
    QCOMPARE(text.titleLarge.height, std::optional<double>(1.25));
    // An empty optional means that the style sets no line height of its own, which is different
    // from a height of 0.
    QCOMPARE(text.labelLarge.height, std::optional<double>());
    QCOMPARE(text.labelSmall.letterSpacing, 0.1);
}

void ThemeBuilderTest::bodySmallIsMuted()
{
    // Small body text takes the muted colour and medium body text the ink colour. Comparing with
    // the builder's own tokens keeps this true when the colours change.
    for (const bool dark : {false, true}) {
        const ThemeBuilder builder(dark, BrandPalette{}, BrandVisuals{});
        QCOMPARE(builder.textTheme().bodySmall.color, builder.tokens().muted);
        QCOMPARE(builder.textTheme().bodyMedium.color, builder.tokens().ink);
    }
}

void ThemeBuilderTest::systemFontResolvesToInter()
{
    const TextTheme system = ThemeBuilder(false, BrandPalette{}, BrandVisuals{}).textTheme();
    // Four roles from different size groups stand for the whole text theme. The pointers refer to
    // the local copy, which outlives the loop.
    for (const TextStyle *style : {&system.displaySmall, &system.titleSmall, &system.bodyMedium, &system.labelSmall})
        QCOMPARE(style->family, QStringLiteral("Inter"));

    BrandVisuals manrope;
    manrope.fontFamily = QStringLiteral("Manrope");
    QCOMPARE(ThemeBuilder(true, BrandPalette{}, manrope).textTheme().headlineSmall.family, QStringLiteral("Manrope"));
    BrandVisuals lowerCase;
    lowerCase.fontFamily = QStringLiteral("system");
    // Names are matched with regard to case: "system" in lower case is taken for an ordinary
    // family and comes back unchanged.
    QCOMPARE(ThemeBuilder(false, BrandPalette{}, lowerCase).fontFamily(), QStringLiteral("system"));
}

void ThemeBuilderTest::density_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    // The settings are compared as the exact words, accents included, so this source must be read
    // as UTF-8.
    QTest::newRow("compact") << QStringLiteral("Compacta") << -2 << -2;
    QTest::newRow("spacious") << QStringLiteral("Espaçosa") << 1 << 1;
    QTest::newRow("comfortable") << QStringLiteral("Confortável") << 0 << 0;
    // Differs from the first row only in its small first letter. An unrecognised word falls back
    // to the standard density, not to an error.
    QTest::newRow("anything else") << QStringLiteral("compacta") << 0 << 0;
}

void ThemeBuilderTest::density()
{
    QFETCH(QString, setting);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    BrandVisuals visuals;
    visuals.density = setting;
    const VisualDensity density = ThemeBuilder(false, BrandPalette{}, visuals).density();
    QCOMPARE(density.horizontal, horizontal);
    QCOMPARE(density.vertical, vertical);
}

void ThemeBuilderTest::overlayPrecedence_data()
{
    QTest::addColumn<int>("states");
    // The table holds plain integers, so -1 stands for an empty result; a real alpha is never
    // negative.
    QTest::addColumn<int>("alpha");   // -1: no layer
    using S = ControlState;
    QTest::newRow("resting") << int(ControlStates()) << -1;
    // The alphas are shares of 255: 26 is about 10 %, 10 about 4 % and 15 about 6 %.
    QTest::newRow("pressed") << int(ControlStates(S::pressed)) << 26;
    QTest::newRow("hovered") << int(ControlStates(S::hovered)) << 10;
    QTest::newRow("focused") << int(ControlStates(S::focused)) << 15;
    // Layers do not add up: the result is 26, not 26 + 10. Pressed comes before hovered, and
    // hovered before focused even though its layer is fainter.
    QTest::newRow("pressed wins over hovered") << int(S::pressed | S::hovered) << 26;
    QTest::newRow("hovered wins over focused") << int(S::hovered | S::focused) << 10;
}

void ThemeBuilderTest::overlayPrecedence()
{
    QFETCH(int, states);
    QFETCH(int, alpha);
    const std::optional<QColor> layer =
        ThemeBuilder::overlay(QColor(0x00, 0x7A, 0xFF), ControlStates::fromInt(states));
    // Returns here because reading the alpha of an empty optional below would be undefined.
    if (alpha < 0) {
        QVERIFY(!layer);
        return;
    }
    QVERIFY(layer);
    QCOMPARE(layer->alpha(), alpha);
    // rgb() reports full opacity whatever the alpha is, so this compares the hue alone: the layer
    // is the given colour, merely made transparent.
    QCOMPARE(layer->rgb(), QColor(0x00, 0x7A, 0xFF).rgb());
}

void ThemeBuilderTest::fieldBorders()
{
    const FieldBorders light = ThemeBuilder(false, BrandPalette{}, BrandVisuals{}).fieldBorders();
    QCOMPARE(light.resting.radius, 10.0);
    // In the light theme the resting border is there but invisible, as its colour has alpha 0.
    QCOMPARE(light.resting.side.color.alpha(), 0);
    QCOMPARE(light.focused.side.width, 2.0);
    // Focus uses the primary at 0xBF = 191, about 75 %, and error the error colour at 0xA6 = 166,
    // about 65 %. When both apply, the error colour wins at full opacity.
    QCOMPARE(light.focused.side.color.rgba(), rgba(0xBF007AFF).rgba());
    QCOMPARE(light.error.side.color.rgba(), rgba(0xA6FF3B30).rgba());
    QCOMPARE(light.error.side.width, 1.0);
    QCOMPARE(light.focusedError.side.color.rgba(), rgba(0xFFFF3B30).rgba());

    const FieldBorders dark = ThemeBuilder(true, BrandPalette{}, BrandVisuals{}).fieldBorders();
    // This is the dark fieldEdge token's alpha, 0x12 = 18.
    QCOMPARE(dark.resting.side.color.alpha(), 18);
    QCOMPARE(dark.disabled.side.color.alpha(), 9);   // half the resting alpha
}

// The font checks compare family names and numbers and load no font, so a QCoreApplication without
// a display is enough.
QTEST_GUILESS_MAIN(ThemeBuilderTest)
#include "theme_builder_test.moc"
