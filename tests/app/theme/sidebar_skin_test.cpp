/*
 * Checks how a sidebar's colours follow from the chosen style, preset, intensity, brand colour and
 * dark mode. The tests fill a BrandVisuals, pass it to SidebarSkin::of and inspect the result:
 * either a background or a gradient, plus the text, accent and fill colours derived for it.
 * Unknown styles, presets and directions have to end in a defined default. The last test looks at
 * the preset list itself.
 */
#include "app/theme/color_rules.h"
#include "app/theme/sidebar_presets.h"
#include "app/theme/sidebar_skin.h"

#include <QTest>

namespace {

const QColor darkText(0x1D, 0x1D, 0x1F);
const QColor white(Qt::white);
// Also the first colour of Oceano. The system look uses the brand as its accent, while the
// gradient skins take theirs from the text colour.
const QColor brand(0x00, 0x7A, 0xFF);

// Sets only the style, preset and intensity. The remaining fields keep their BrandVisuals
// defaults, and tests that need a solid colour, custom colours or a direction set them afterwards.
BrandVisuals visuals(const QString &style, const QString &preset = QStringLiteral("Oceano"), double intensity = 1.0)
{
    BrandVisuals result;
    result.sidebarStyle = style;
    result.sidebarGradient = preset;
    result.sidebarIntensity = intensity;
    return result;
}

} // namespace

// Each test builds its own BrandVisuals, so a skin depends only on the values set in that test and
// on the shared colour constants.
class SidebarSkinTest : public QObject
{
    Q_OBJECT

private slots:
    void systemLook_data();
    void systemLook();
    void gradientText_data();
    void gradientText();
    void intensityIsClamped_data();
    void intensityIsClamped();
    void solidColour();
    void unknownPresetFallsBackToOceano_data();
    void unknownPresetFallsBackToOceano();
    void customTwoColours();
    void mozambiqueHasThreeColours();
    void directions_data();
    void directions();
    void presetsInOrder();
};

// Style names are matched exactly, so an unknown or lower-case name gets the system look. The
// helper still supplies a preset and full intensity, which must have no effect here.
void SidebarSkinTest::systemLook_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("dark");
    QTest::newRow("Sistema light") << QStringLiteral("Sistema") << false;
    QTest::newRow("Sistema dark") << QStringLiteral("Sistema") << true;
    QTest::newRow("unknown style dark") << QStringLiteral("Arco-íris") << true;
    QTest::newRow("lower-case gradient is unknown") << QStringLiteral("gradiente") << false;
}

// The system look has a plain background and no gradient. In the dark the accent's red goes from 0
// to 63.75, rounded to 0x40, and its green from 122 to 155.25, which gives 0x9B.
void SidebarSkinTest::systemLook()
{
    QFETCH(QString, style);
    QFETCH(bool, dark);
    const SidebarSkin skin = SidebarSkin::of(visuals(style), brand, dark);
    QVERIFY(!skin.gradient);
    QCOMPARE(skin.background, std::optional<QColor>(dark ? QColor(0x15, 0x15, 0x17) : QColor(0xF0, 0xF0, 0xF3)));
    QCOMPARE(skin.foreground, dark ? QColor(0xF5, 0xF5, 0xF7) : darkText);
    QCOMPARE(skin.secondaryForeground, dark ? QColor(0x98, 0x98, 0x9D) : QColor(0x6E, 0x6E, 0x73));
    // In the dark the brand colour is lightened by a quarter towards white.
    QCOMPARE(skin.accent.rgba(), dark ? QColor(0x40, 0x9B, 0xFF).rgba() : brand.rgba());
    QCOMPARE(skin.selectedFill.rgba(), dark ? atPercent(white, 10).rgba() : atPercent(Qt::black, 7.5).rgba());
    QCOMPARE(skin.hoverFill.rgba(), dark ? atPercent(white, 5).rgba() : atPercent(Qt::black, 4).rgba());
}

// The text colour follows from the mean brightness of the gradient colours after the intensity is
// applied. The means in the row names match relative luminance: Dourado has about 0.61 and 0.34,
// mean 0.48, and takes dark text, while full Oceano has about 0.21 and 0.14 and takes white.
void SidebarSkinTest::gradientText_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<double>("intensity");
    QTest::addColumn<QList<QColor>>("colors");
    QTest::addColumn<QColor>("text");
    QTest::newRow("Oceano full") << QStringLiteral("Oceano") << 1.0
                                 << QList<QColor>{QColor(0x00, 0x7A, 0xFF), QColor(0x58, 0x56, 0xD6)} << white;
    QTest::newRow("Dourado reads dark (mean 0.48)")
        << QStringLiteral("Dourado") << 1.0 << QList<QColor>{QColor(0xF2, 0xC9, 0x4C), QColor(0xC8, 0x96, 0x2E)}
        << darkText;
    QTest::newRow("pale Oceano reads dark (mean 0.49)")
        << QStringLiteral("Oceano") << 0.4
        << QList<QColor>{lerpColor(QColor(0xF0, 0xF0, 0xF3), QColor(0x00, 0x7A, 0xFF), 0.4),
                         lerpColor(QColor(0xF0, 0xF0, 0xF3), QColor(0x58, 0x56, 0xD6), 0.4)}
        << darkText;
}

void SidebarSkinTest::gradientText()
{
    QFETCH(QString, preset);
    QFETCH(double, intensity);
    QFETCH(QList<QColor>, colors);
    QFETCH(QColor, text);
    const SidebarSkin skin = SidebarSkin::of(visuals(QStringLiteral("Gradiente"), preset, intensity), brand, false);
    QVERIFY(!skin.background);
    QVERIFY(skin.gradient);
    QCOMPARE(skin.gradient->colors, colors);
    // No direction was set, so the gradient must run from top to bottom by default.
    QCOMPARE(skin.gradient->begin, QPointF(0, -1));
    QCOMPARE(skin.gradient->end, QPointF(0, 1));
    QCOMPARE(skin.foreground, text);
    // From here on this flag hides the file's darkText colour. The fills are the text colour at
    // low opacity, and white text uses the stronger percentages.
    const bool darkText = text != white;
    QCOMPARE(skin.selectedFill.rgba(), atPercent(text, darkText ? 10 : 20).rgba());
    QCOMPARE(skin.hoverFill.rgba(), atPercent(text, darkText ? 6 : 10).rgba());
    QCOMPARE(skin.secondaryForeground.rgba(), atPercent(text, 66).rgba());
    QCOMPARE(skin.accent.rgba(), atPercent(text, 92).rgba());
}

// Intensity is held between 0.4 and 1.0; values inside that range pass unchanged.
void SidebarSkinTest::intensityIsClamped_data()
{
    QTest::addColumn<double>("given");
    QTest::addColumn<double>("used");
    QTest::newRow("0.1 counts as 0.4") << 0.1 << 0.4;
    QTest::newRow("1.5 counts as 1.0") << 1.5 << 1.0;
    QTest::newRow("0.7 is kept") << 0.7 << 0.7;
}

void SidebarSkinTest::intensityIsClamped()
{
    QFETCH(double, given);
    QFETCH(double, used);
    for (const bool dark : {false, true}) {
        const SidebarSkin skin = SidebarSkin::of(visuals(QStringLiteral("Gradiente"), QStringLiteral("Rubi"), given),
                                                 brand, dark);
        // The expected skin comes from the same function with an intensity already in range. This
        // test therefore covers the clamping, while gradientText covers the mixing.
        const SidebarSkin expected =
            SidebarSkin::of(visuals(QStringLiteral("Gradiente"), QStringLiteral("Rubi"), used), brand, dark);
        QCOMPARE(skin.gradient, expected.gradient);
        QCOMPARE(skin.foreground, expected.foreground);
    }
}

void SidebarSkinTest::solidColour()
{
    BrandVisuals whiteBar = visuals(QStringLiteral("Cor sólida"), QStringLiteral("Oceano"), 0.4);
    whiteBar.sidebarColor = white;
    // A white bar mixed with the light grey stays bright at any of these intensities, so the text
    // must remain dark throughout. At 0.4 the red is 240 + 15 × 0.4 = 246.
    for (const double intensity : {0.4, 0.75, 1.0}) {
        whiteBar.sidebarIntensity = intensity;
        const SidebarSkin skin = SidebarSkin::of(whiteBar, brand, false);
        QVERIFY(!skin.gradient);
        QVERIFY(skin.background);
        QCOMPARE(skin.background->rgba(), lerpColor(QColor(0xF0, 0xF0, 0xF3), white, intensity).rgba());
        QCOMPARE(skin.foreground, darkText);
    }
    BrandVisuals teal = visuals(QStringLiteral("Cor sólida"));
    teal.sidebarColor = QColor(0x0E, 0x74, 0x90);
    const SidebarSkin dark = SidebarSkin::of(teal, brand, true);
    // At full intensity nothing of the dark base is left, so the background is the chosen colour
    // itself.
    QCOMPARE(dark.background, std::optional<QColor>(QColor(0x0E, 0x74, 0x90)));
    QCOMPARE(dark.foreground, white);
}

// A custom gradient needs at least two colours. With none or one, it is treated like an unknown
// preset name and becomes Oceano.
void SidebarSkinTest::unknownPresetFallsBackToOceano_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QList<QColor>>("custom");
    QTest::newRow("unknown name") << QStringLiteral("Marte") << QList<QColor>{};
    QTest::newRow("custom without colours") << QStringLiteral("Personalizado") << QList<QColor>{};
    QTest::newRow("custom with one colour") << QStringLiteral("Personalizado") << QList<QColor>{QColor(Qt::red)};
}

void SidebarSkinTest::unknownPresetFallsBackToOceano()
{
    QFETCH(QString, preset);
    QFETCH(QList<QColor>, custom);
    BrandVisuals choice = visuals(QStringLiteral("Gradiente"), preset);
    choice.gradientColors = custom;
    const SidebarSkin skin = SidebarSkin::of(choice, brand, false);
    QVERIFY(skin.gradient);
    // The extra parentheses keep the commas of the braced list from being read as further macro
    // arguments. At the default full intensity the colours are Oceano's own.
    QCOMPARE(skin.gradient->colors, (QList<QColor>{QColor(0x00, 0x7A, 0xFF), QColor(0x58, 0x56, 0xD6)}));
}

// Custom colours are mixed like those of a preset, here with the dark base. At 0.5 the black end
// keeps half of 0x15, about 10, so both ends are dark and the text is white.
void SidebarSkinTest::customTwoColours()
{
    BrandVisuals choice = visuals(QStringLiteral("Gradiente"), QStringLiteral("Personalizado"), 0.5);
    choice.gradientColors = {QColor(0x00, 0x00, 0x00), QColor(0x20, 0x40, 0x60)};
    const SidebarSkin skin = SidebarSkin::of(choice, brand, true);
    QVERIFY(skin.gradient);
    const QColor base(0x15, 0x15, 0x17);
    QCOMPARE(skin.gradient->colors,
             (QList<QColor>{lerpColor(base, choice.gradientColors.at(0), 0.5),
                            lerpColor(base, choice.gradientColors.at(1), 0.5)}));
    QCOMPARE(skin.foreground, white);
}

void SidebarSkinTest::mozambiqueHasThreeColours()
{
    const SidebarSkin skin = SidebarSkin::of(visuals(QStringLiteral("Gradiente"), QStringLiteral("Moçambique")),
                                             brand, false);
    QVERIFY(skin.gradient);
    QCOMPARE(skin.gradient->colors.size(), qsizetype(3));
    // Begin and end count from the centre in half-widths and half-heights. For a 200 by 600 area,
    // (0, -1) lands at x = 100, y = 300 - 300 = 0, and (0, 1) lands at y = 600. Three colours are
    // spaced evenly, which puts the middle stop at 0.5.
    const QLinearGradient laid = skin.gradient->over(QRectF(0, 0, 200, 600));
    QCOMPARE(laid.stops().size(), qsizetype(3));
    QCOMPARE(laid.stops().at(1).first, 0.5);
    QCOMPARE(laid.start(), QPointF(100, 0));
    QCOMPARE(laid.finalStop(), QPointF(100, 600));
}

void SidebarSkinTest::directions_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QPointF>("begin");
    QTest::addColumn<QPointF>("end");
    QTest::newRow("Vertical") << QStringLiteral("Vertical") << QPointF(0, -1) << QPointF(0, 1);
    QTest::newRow("Horizontal") << QStringLiteral("Horizontal") << QPointF(-1, 0) << QPointF(1, 0);
    QTest::newRow("Diagonal") << QStringLiteral("Diagonal") << QPointF(-1, -1) << QPointF(1, 1);
    // Direction names are case-sensitive as well, so the lower-case spelling falls back to
    // vertical.
    QTest::newRow("anything else is vertical") << QStringLiteral("diagonal") << QPointF(0, -1) << QPointF(0, 1);
}

void SidebarSkinTest::directions()
{
    QFETCH(QString, direction);
    QFETCH(QPointF, begin);
    QFETCH(QPointF, end);
    BrandVisuals choice = visuals(QStringLiteral("Gradiente"));
    choice.gradientDirection = direction;
    const SidebarSkin skin = SidebarSkin::of(choice, brand, false);
    QVERIFY(skin.gradient);
    QCOMPARE(skin.gradient->begin, begin);
    QCOMPARE(skin.gradient->end, end);
}

// Size and fixed positions pin the order of the presets, so a new one cannot slip in unnoticed.
void SidebarSkinTest::presetsInOrder()
{
    const QList<SidebarPreset> &presets = sidebarPresets();
    QCOMPARE(presets.size(), qsizetype(15));
    QCOMPARE(presets.first().name, QStringLiteral("Oceano"));
    QCOMPARE(presets.at(10).name, QStringLiteral("Dourado"));
    QCOMPARE(presets.last().name, QStringLiteral("Moçambique"));
    QCOMPARE(sidebarPreset(QStringLiteral("Algodão-doce")).colors.last(), QColor(0xA2, 0xD2, 0xFF));
    QCOMPARE(sidebarPreset(QStringLiteral("oceano")).name, QStringLiteral("Oceano"));
}

// The skin is computed from colours and points alone, so a core application is enough.
QTEST_GUILESS_MAIN(SidebarSkinTest)
#include "sidebar_skin_test.moc"
