/*
 * Covers the text and the arithmetic behind choosing a colour: reading and writing six-digit hex,
 * naming known colours, and turning positions on a saturation/value square and a hue bar into an
 * HsvColor. The position tests use an area 300 wide and, for the square, 160 high, and include
 * points outside it. The last two tests check that HsvColor keeps a chosen hue even for greys and
 * that converting to HSV and back loses nothing at 8 bits per channel.
 */
#include "app/theme/color_text.h"
#include "app/theme/hsv_color.h"

#include <QTest>

class ColorTextTest : public QObject
{
    Q_OBJECT

private slots:
    void fromHex_data();
    void fromHex();
    void toHexDropsAlpha_data();
    void toHexDropsAlpha();
    void names_data();
    void names();
    void namedColoursInOrder();
    void squareClampsAtItsEdges_data();
    void squareClampsAtItsEdges();
    void hueClampsAtTheEnds_data();
    void hueClampsAtTheEnds();
    void greyKeepsItsLookWhenTheHueMoves();
    void hsvRoundTrip_data();
    void hsvRoundTrip();
};

void ColorTextTest::fromHex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QColor>>("color");
    const std::optional<QColor> green = QColor(0x00, 0xFF, 0x00);
    QTest::newRow("hash, lower case") << QStringLiteral("#00ff00") << green;
    QTest::newRow("no hash, upper case") << QStringLiteral("00FF00") << green;
    // Spaces and tabs around the text are ignored, with or without the hash.
    QTest::newRow("surrounding blanks") << QStringLiteral("  #00ff00\t") << green;
    QTest::newRow("blanks without hash") << QStringLiteral(" 00FF00 ") << green;
    QTest::newRow("short form") << QStringLiteral("#0F0") << std::optional<QColor>();
    // Eight digits are refused, so text that carries an alpha value cannot be read back through
    // colorFromHex.
    QTest::newRow("eight digits") << QStringLiteral("#FF00FF00") << std::optional<QColor>();
    QTest::newRow("two hashes") << QStringLiteral("##00FF00") << std::optional<QColor>();
    QTest::newRow("not hexadecimal") << QStringLiteral("#00GG00") << std::optional<QColor>();
    // This has six characters, but number parsers commonly accept a leading sign, so checking the
    // length and converting would not be enough to refuse it.
    QTest::newRow("a sign") << QStringLiteral("+00FF0") << std::optional<QColor>();
    QTest::newRow("empty") << QString() << std::optional<QColor>();
    QTest::newRow("a name") << QStringLiteral("green") << std::optional<QColor>();
}

void ColorTextTest::fromHex()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QColor>, color);
    const std::optional<QColor> parsed = colorFromHex(text);
    // Comparing has_value() first ends the test on a mismatch, so parsed can be dereferenced below
    // whenever a colour is expected.
    QCOMPARE(parsed.has_value(), color.has_value());
    if (color)
        QCOMPARE(parsed->rgba(), color->rgba());
}

void ColorTextTest::toHexDropsAlpha_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("text");
    // The alpha of 128 is simply left out, so the text alone reads back as opaque red.
    QTest::newRow("half-transparent red") << QColor(255, 0, 0, 128) << QStringLiteral("#FF0000");
    QTest::newRow("zero padded, upper case") << QColor(0x01, 0x0a, 0xbc) << QStringLiteral("#010ABC");
    QTest::newRow("black") << QColor(Qt::black) << QStringLiteral("#000000");
}

void ColorTextTest::toHexDropsAlpha()
{
    QFETCH(QColor, color);
    QFETCH(QString, text);
    QCOMPARE(colorToHex(color), text);
}

void ColorTextTest::names_data()
{
    QTest::addColumn<std::optional<QColor>>("color");
    QTest::addColumn<QString>("name");
    // No colour at all has a name of its own, distinct from the one for a colour that is set but
    // not in the list.
    QTest::newRow("none") << std::optional<QColor>() << QStringLiteral("Automática");
    QTest::newRow("Cinzento") << std::optional<QColor>(QColor(0x8E, 0x8E, 0x93)) << QStringLiteral("Cinzento");
    QTest::newRow("Grafite") << std::optional<QColor>(QColor(0x1C, 0x1C, 0x1E)) << QStringLiteral("Grafite");
    QTest::newRow("Azul") << std::optional<QColor>(QColor(0x00, 0x7A, 0xFF)) << QStringLiteral("Azul");
    // A name needs an exact match including alpha: the same red, green and blue at alpha 200 count
    // as custom, and so does a blue channel one step off in the next row.
    QTest::newRow("Azul, not opaque") << std::optional<QColor>(QColor(0x00, 0x7A, 0xFF, 200))
                                      << QStringLiteral("Personalizada");
    QTest::newRow("one step off") << std::optional<QColor>(QColor(0x00, 0x7A, 0xFE)) << QStringLiteral("Personalizada");
}

void ColorTextTest::names()
{
    QFETCH(std::optional<QColor>, color);
    QFETCH(QString, name);
    QCOMPARE(colorName(color), name);
}

void ColorTextTest::namedColoursInOrder()
{
    const QList<BrandColorName> &names = brandColorNames();
    // The number of names and three positions are fixed here, so adding, removing or moving a
    // colour means updating this test.
    QCOMPARE(names.size(), qsizetype(14));
    QCOMPARE(names.first().name, QStringLiteral("Azul"));
    QCOMPARE(names.at(9).name, QStringLiteral("Azul-petróleo"));
    QCOMPARE(names.last().name, QStringLiteral("Grafite"));
    // Hex text drops alpha and reads back as opaque, so this holds only while every named colour
    // is opaque.
    for (const BrandColorName &named : names)
        QCOMPARE(colorFromHex(colorToHex(named.color))->rgba(), named.color.rgba());
}

void ColorTextTest::squareClampsAtItsEdges_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("saturation");
    QTest::addColumn<double>("value");
    QTest::newRow("top left") << QPointF(0, 0) << 0.0 << 1.0;
    QTest::newRow("bottom right") << QPointF(300, 160) << 1.0 << 0.0;
    // Saturation grows to the right, 150 / 300 = 0.5. Value falls from top to bottom, 1 - 40 / 160
    // = 0.75.
    QTest::newRow("middle") << QPointF(150, 40) << 0.5 << 0.75;
    QTest::newRow("beyond the right and bottom") << QPointF(900, 500) << 1.0 << 0.0;
    QTest::newRow("beyond the left and top") << QPointF(-40, -20) << 0.0 << 1.0;
}

void ColorTextTest::squareClampsAtItsEdges()
{
    QFETCH(QPointF, point);
    QFETCH(double, saturation);
    QFETCH(double, value);
    // The starting saturation and value of 0.3 appear in no row, so a result that was left
    // unchanged cannot pass.
    const HsvColor current{200, 0.3, 0.3, 0.5};
    const HsvColor picked = saturationValueAt(current, point.x(), point.y(), 300, 160);
    QCOMPARE(picked.saturation, saturation);
    QCOMPARE(picked.value, value);
    QCOMPARE(picked.hue, 200.0);   // hue and alpha stay
    QCOMPARE(picked.alpha, 0.5);
}

void ColorTextTest::hueClampsAtTheEnds_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("hue");
    QTest::newRow("start") << 0.0 << 0.0;
    // 75 of 300 is a quarter of the bar, and a quarter of 360 is 90.
    QTest::newRow("quarter") << 75.0 << 90.0;
    // The right end gives 360 and does not wrap to 0; hsvRoundTrip checks that both give the same
    // colour.
    QTest::newRow("end") << 300.0 << 360.0;
    QTest::newRow("before the start") << -50.0 << 0.0;
    QTest::newRow("after the end") << 420.0 << 360.0;
}

void ColorTextTest::hueClampsAtTheEnds()
{
    QFETCH(double, x);
    QFETCH(double, hue);
    QCOMPARE(hueAt(x, 300), hue);
}

void ColorTextTest::greyKeepsItsLookWhenTheHueMoves()
{
    const HsvColor grey = HsvColor::fromColor(QColor(0x8E, 0x8E, 0x8E));
    // With saturation 0 the hue has no effect on the colour, which is why it has to be stored
    // separately to survive.
    QCOMPARE(grey.saturation, 0.0);
    const HsvColor turned = grey.withHue(240);
    QCOMPARE(turned.hue, 240.0);
    QCOMPARE(turned.toColor().rgba(), grey.toColor().rgba());
    // Raising the saturation then shows the hue that was chosen.
    const QColor blueish = turned.withSaturationValue(1, turned.value).toColor();
    // At hue 240 and full saturation red drops to 0 while blue keeps the grey's level; had the hue
    // been lost, blue would not come out ahead.
    QVERIFY(blueish.blue() > blueish.red());
}

void ColorTextTest::hsvRoundTrip_data()
{
    QTest::addColumn<QColor>("color");
    QTest::newRow("Azul") << QColor(0x00, 0x7A, 0xFF);
    QTest::newRow("Castanho") << QColor(0xA2, 0x84, 0x5E);
    QTest::newRow("white") << QColor(Qt::white);
    QTest::newRow("red at the hue's end") << QColor(Qt::red);
}

void ColorTextTest::hsvRoundTrip()
{
    QFETCH(QColor, color);
    QCOMPARE(HsvColor::fromColor(color).toColor().rgba(), color.rgba());
    // hueAt can return 360, so both ends of the hue circle have to convert to the same colour.
    QCOMPARE(HsvColor::fromColor(color).withHue(360).toColor().rgba(), HsvColor::fromColor(color).withHue(0).toColor().rgba());
}

QTEST_GUILESS_MAIN(ColorTextTest)
#include "color_text_test.moc"
