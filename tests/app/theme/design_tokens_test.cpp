/*
 * Pins the theme's colour, shadow, corner and field-border values, so that a changed token fails a
 * test instead of quietly altering the look. Slots with a _data partner run once for each row the
 * partner adds; the others check a few fixed cases in one go. No state passes between slots, and
 * the calls work on colours, rectangles and small value types without a widget or painter.
 */
#include "app/theme/app_palette.h"
#include "app/theme/apple_colors.h"
#include "app/theme/continuous_corners.h"
#include "app/theme/field_border.h"
#include "app/theme/fluent_theme.h"
#include "app/theme/fluent_tokens.h"

#include <QTest>

// Qt Test finds the private slots through the meta-object and pairs a test with its rows by name
// alone, so shadows and shadows_data have to be renamed together.
class DesignTokensTest : public QObject
{
    Q_OBJECT

private slots:
    void shadows_data();
    void shadows();
    void softTint();
    void elevationIsTheStrongShadow();
    void snapAccent_data();
    void snapAccent();
    void snapAccentTieKeepsTheEarlier();
    void continuousCornersStayInside_data();
    void continuousCornersStayInside();
    void accentSwatch_data();
    void accentSwatch();
    void fieldBorderMixesAndScales();
};

// The rows cover the four pairings of strong and dark. A layer is an offset, a blur and a colour,
// the tight layer first and the wide one second. Alphas count out of 255: 9 is about 3.5 percent
// and 115 about 45 percent.
void DesignTokensTest::shadows_data()
{
    QTest::addColumn<bool>("strong");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<ShadowLayers>("layers");
    const QColor black(Qt::black);
    const auto at = [&black](int alpha) {
        QColor color = black;
        color.setAlpha(alpha);
        return color;
    };
    QTest::newRow("resting light") << false << false
                                   << ShadowLayers{{QPointF(0, 1), 3, at(9)}, {QPointF(0, 8), 22, at(13)}};
    QTest::newRow("resting dark") << false << true
                                  << ShadowLayers{{QPointF(0, 1), 3, at(82)}, {QPointF(0, 8), 22, at(71)}};
    QTest::newRow("strong light") << true << false
                                  << ShadowLayers{{QPointF(0, 2), 6, at(15)}, {QPointF(0, 18), 40, at(31)}};
    QTest::newRow("strong dark") << true << true
                                 << ShadowLayers{{QPointF(0, 2), 6, at(102)}, {QPointF(0, 18), 40, at(115)}};
}

void DesignTokensTest::shadows()
{
    QFETCH(bool, strong);
    QFETCH(bool, dark);
    QFETCH(ShadowLayers, layers);
    QCOMPARE(strong ? AppPalette::shadowStrong(dark) : AppPalette::shadow(dark), layers);
}

void DesignTokensTest::softTint()
{
    // The light tint is opaque and lies 11 percent of the way from white to the colour: red is 255
    // × 0.89 = 226.95, which rounds to 0xE3. The dark tint keeps the colour and lowers its alpha
    // to 56, about 22 percent. Comparing rgba() looks at 8 bits per channel and leaves out the
    // finer parts QColor stores.
    QCOMPARE(AppPalette::soft(QColor(0x00, 0x7A, 0xFF)).rgba(), QColor(0xE3, 0xF0, 0xFF).rgba());
    QCOMPARE(AppPalette::soft(QColor(0x00, 0x7A, 0xFF), true).rgba(), QColor(0x00, 0x7A, 0xFF, 56).rgba());
}

void DesignTokensTest::elevationIsTheStrongShadow()
{
    // The elevation must stay the strong shadow in both modes, so a change to one of them has to
    // reach the other.
    QCOMPARE(FluentTokens::elevation(false), AppPalette::shadowStrong(false));
    QCOMPARE(FluentTokens::elevation(true), AppPalette::shadowStrong(true));
    const ContinuousShape shape = FluentTokens::shape(18, BorderLine{QColor(Qt::red), 0.8});
    QCOMPARE(shape.radius, 18.0);
    QVERIFY(shape.border.has_value());
    QVERIFY(!FluentTokens::shape(26).border.has_value());
}

void DesignTokensTest::snapAccent_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("accent");
    QTest::newRow("pure blue is Azul") << QColor(0, 0, 255) << QStringLiteral("Azul") << QColor(0x00, 0x7A, 0xFF);
    QTest::newRow("mid grey is Grafite") << QColor(0x80, 0x80, 0x80) << QStringLiteral("Grafite")
                                         << QColor(0x8E, 0x8E, 0x93);
    QTest::newRow("an accent is itself") << QColor(0x30, 0xB0, 0xC7) << QStringLiteral("Azul-petróleo")
                                         << QColor(0x30, 0xB0, 0xC7);
    QTest::newRow("pure red is Vermelho") << QColor(255, 0, 0) << QStringLiteral("Vermelho")
                                          << QColor(0xFF, 0x3B, 0x30);
}

void DesignTokensTest::snapAccent()
{
    QFETCH(QColor, color);
    QFETCH(QString, name);
    QFETCH(QColor, accent);
    const AppleColors::NamedColor snapped = AppleColors::snapAccent(color);
    QCOMPARE(snapped.name, name);
    QCOMPARE(snapped.color, accent);
}

// When two accents are equally near, the one earlier in the list wins. A search that also replaced
// its best match on an equal distance would return the later one. The first probe differs from
// both neighbours by 0, 45 and 24 per channel, the second by 47, 17 and 26.
void DesignTokensTest::snapAccentTieKeepsTheEarlier()
{
    QCOMPARE(AppleColors::accents().size(), qsizetype(13));
    // Halfway between Vermelho #FF3B30 and Laranja #FF9500 in every channel,
    // and nearer to no other accent.
    QCOMPARE(AppleColors::snapAccent(QColor(255, 104, 24)).name, QStringLiteral("Vermelho"));
    // Halfway between Azul-petróleo #30B0C7 and Grafite #8E8E93.
    QCOMPARE(AppleColors::snapAccent(QColor(95, 159, 173)).name, QStringLiteral("Azul-petróleo"));
}

// The extent is how far a corner reaches along its edges: 1.5 times the radius, capped at half the
// shorter side. The card gives 18 × 1.5 = 27; the 30 by 30 square would give 39 and is held to 15.
void DesignTokensTest::continuousCornersStayInside_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("extent");
    QTest::newRow("card") << QRectF(10, 20, 300, 200) << 18.0 << 27.0;
    QTest::newRow("small square caps the corner") << QRectF(0, 0, 30, 30) << 26.0 << 15.0;
    QTest::newRow("no radius") << QRectF(0, 0, 40, 20) << 0.0 << 0.0;
}

void DesignTokensTest::continuousCornersStayInside()
{
    QFETCH(QRectF, rect);
    QFETCH(double, radius);
    QFETCH(double, extent);
    QCOMPARE(continuousCornerExtent(rect, radius), extent);
    const QPainterPath path = continuousRectPath(rect, radius);
    const QRectF bounds = path.boundingRect();
    // The path has to fill the rectangle exactly; the tolerance only absorbs floating-point error.
    QVERIFY(qAbs(bounds.left() - rect.left()) < 1e-9 && qAbs(bounds.right() - rect.right()) < 1e-9);
    QVERIFY(qAbs(bounds.top() - rect.top()) < 1e-9 && qAbs(bounds.bottom() - rect.bottom()) < 1e-9);
    QVERIFY(path.contains(rect.center()));
    // The corners are cut whenever there is a radius.
    const QPointF nearCorner = rect.topLeft() + QPointF(0.5, 0.5);
    // A point half a unit in from the corner lies outside the rounded path, but inside the plain
    // rectangle of the zero-radius row.
    QCOMPARE(path.contains(nearCorner), radius == 0);
    // The middles of the edges stay on the outline.
    QVERIFY(path.contains(QPointF(rect.center().x(), rect.top() + 0.5)));
    QVERIFY(path.contains(QPointF(rect.left() + 0.5, rect.center().y())));
}

void DesignTokensTest::accentSwatch_data()
{
    QTest::addColumn<QColor>("primary");
    QTest::newRow("blue") << QColor(0x00, 0x7A, 0xFF);
    QTest::newRow("orange") << QColor(0xFF, 0x95, 0x00);
    QTest::newRow("grey has no hue") << QColor(0x80, 0x80, 0x80);
}

void DesignTokensTest::accentSwatch()
{
    QFETCH(QColor, primary);
    // The leading :: is needed because inside this class the plain name means the test slot, not
    // the function under test.
    const AccentSwatch swatch = ::accentSwatch(primary);
    QCOMPARE(swatch.normal, primary);
    // The lightness targets mirror each other around one half, as in 0.38 and 0.62, and do not
    // depend on the lightness of the primary.
    const std::pair<QColor, double> shades[] = {
        {swatch.darkest, 0.18}, {swatch.darker, 0.28}, {swatch.dark, 0.38},
        {swatch.light, 0.62},   {swatch.lighter, 0.72}, {swatch.lightest, 0.82},
    };
    for (const auto &[shade, lightness] : shades) {
        QVERIFY2(qAbs(shade.toHsl().lightnessF() - lightness) < 0.01, qPrintable(shade.name()));
        // Qt reports a negative hue for greys, so the grey row is checked for lightness alone. The
        // plain difference of hues suits colours away from red, where the hue wraps from 1 to 0.
        if (primary.toHsl().hslHueF() >= 0)
            QVERIFY(qAbs(shade.toHsl().hslHueF() - primary.toHsl().hslHueF()) < 0.01);
    }
    QVERIFY(swatch.darkest.lightnessF() < swatch.dark.lightnessF());
    QVERIFY(swatch.lighter.lightnessF() < swatch.lightest.lightnessF());
}

void DesignTokensTest::fieldBorderMixesAndScales()
{
    const FieldBorder resting{10, BorderLine{QColor(0, 0, 0, 0), 1}, 4};
    const FieldBorder focused{20, BorderLine{QColor(0, 0, 255, 200), 3}, 4};
    const FieldBorder half = FieldBorder::lerp(resting, focused, 0.5);
    QCOMPARE(half.radius, 15.0);
    QCOMPARE(half.side.width, 2.0);
    // Channels are mixed without premultiplying: blue goes halfway from 0 to 255, and 127.5 rounds
    // to 128. Mixing premultiplied values would have kept blue at 255, because the resting colour
    // is fully transparent.
    QCOMPARE(half.side.color.rgba(), QColor(0, 0, 128, 100).rgba());
    QCOMPARE(half.gapPadding, 4.0);

    const FieldBorder doubled = focused.scaled(2);
    QCOMPARE(doubled.radius, 40.0);
    QCOMPARE(doubled.side.width, 6.0);
    QCOMPARE(doubled.side.color, focused.side.color);

    // An absent side keeps the current one; a given side replaces it whole and leaves the radius
    // alone.
    QCOMPARE(focused.copyWith(std::nullopt), focused);
    const FieldBorder recoloured = focused.copyWith(BorderLine{QColor(Qt::red), 1});
    QCOMPARE(recoloured.radius, 20.0);
    QCOMPARE(recoloured.side.color, QColor(Qt::red));
}

// A core application is enough here, since colours and painter paths need no screen or fonts.
QTEST_GUILESS_MAIN(DesignTokensTest)
#include "design_tokens_test.moc"
