/*
 * Pins the arithmetic of the colour helpers with worked values: setting an opacity in percent,
 * mixing two colours, luminance, the choice of black or white text, and the hex form. Each test is
 * a table of rows plus a short body that calls one free function. The expected numbers depend on
 * rounding to the nearest 8-bit step, so a change to truncation breaks several rows.
 */
#include "app/theme/color_rules.h"

#include <QTest>

class ColorRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void atPercentKeepsChannels_data();
    void atPercentKeepsChannels();
    void lerpMixesEveryChannel_data();
    void lerpMixesEveryChannel();
    void relativeLuminance_data();
    void relativeLuminance();
    void blackOrWhiteOn_data();
    void blackOrWhiteOn();
    void hexText_data();
    void hexText();
};

void ColorRulesTest::atPercentKeepsChannels_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<double>("percent");
    QTest::addColumn<int>("alpha");
    // 22 % of 255 is 56.1, which gives 56.
    QTest::newRow("22 % of blue") << QColor(0x00, 0x7A, 0xFF) << 22.0 << 56;
    QTest::newRow("7.5 % of black") << QColor(Qt::black) << 7.5 << 19;
    // 3.5 % of 255 is 8.925; rounding gives 9 where cutting off would give 8.
    QTest::newRow("3.5 % rounds") << QColor(Qt::black) << 3.5 << 9;
    // The colour starts with alpha 10 and ends at 255, so the percentage replaces the old alpha
    // and does not scale it.
    QTest::newRow("100 % is opaque") << QColor(0x12, 0x34, 0x56, 10) << 100.0 << 255;
    QTest::newRow("0 % is clear") << QColor(Qt::white) << 0.0 << 0;
}

void ColorRulesTest::atPercentKeepsChannels()
{
    QFETCH(QColor, color);
    QFETCH(double, percent);
    QFETCH(int, alpha);
    const QColor result = atPercent(color, percent);
    QCOMPARE(result.alpha(), alpha);
    QCOMPARE(result.red(), color.red());
    QCOMPARE(result.green(), color.green());
    QCOMPARE(result.blue(), color.blue());
}

void ColorRulesTest::lerpMixesEveryChannel_data()
{
    QTest::addColumn<QColor>("from");
    QTest::addColumn<QColor>("to");
    QTest::addColumn<double>("t");
    QTest::addColumn<QColor>("expected");
    // Red goes from 255 to 0, so at 0.11 it is 226.95, rounded to 227 (E3). Green is 255 - 133 x
    // 0.11 = 240.37, or 240 (F0), and blue is 255 at both ends.
    QTest::newRow("soft tint of blue") << QColor(Qt::white) << QColor(0x00, 0x7A, 0xFF) << 0.11
                                       << QColor(0xE3, 0xF0, 0xFF);
    QTest::newRow("t = 0 is the start") << QColor(0x10, 0x20, 0x30) << QColor(0xF0, 0xE0, 0xD0) << 0.0
                                        << QColor(0x10, 0x20, 0x30);
    QTest::newRow("t = 1 is the end") << QColor(0x10, 0x20, 0x30) << QColor(0xF0, 0xE0, 0xD0) << 1.0
                                      << QColor(0xF0, 0xE0, 0xD0);
    QTest::newRow("alpha mixes too") << QColor(0, 0, 0, 0) << QColor(0, 0, 0, 200) << 0.5 << QColor(0, 0, 0, 100);
    // Red is 255 x 0.25 = 63.75, rounded to 64 (40); green is 122 + 133 x 0.25 = 155.25, or 155
    // (9B).
    QTest::newRow("towards white by a quarter") << QColor(0x00, 0x7A, 0xFF) << QColor(Qt::white) << 0.25
                                                << QColor(0x40, 0x9B, 0xFF);
}

void ColorRulesTest::lerpMixesEveryChannel()
{
    QFETCH(QColor, from);
    QFETCH(QColor, to);
    QFETCH(double, t);
    QFETCH(QColor, expected);
    QCOMPARE(lerpColor(from, to, t).rgba(), expected.rgba());
}

void ColorRulesTest::relativeLuminance_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<double>("luminance");
    QTest::newRow("white") << QColor(Qt::white) << 1.0;
    QTest::newRow("black") << QColor(Qt::black) << 0.0;
    QTest::newRow("pure green") << QColor(0, 255, 0) << 0.7152;
    // Half the channel value gives far less than half the luminance, because channels are made
    // linear before they are weighted: 128 / 255 is about 0.502 but counts as about 0.216.
    QTest::newRow("mid grey") << QColor(0x80, 0x80, 0x80) << 0.2158605;
}

void ColorRulesTest::relativeLuminance()
{
    QFETCH(QColor, color);
    QFETCH(double, luminance);
    // The slot has the same name as the function under test and hides it inside the class, so the
    // leading :: is needed. The tolerance is absolute because black expects exactly 0 and the grey
    // value is rounded.
    QVERIFY2(qAbs(::relativeLuminance(color) - luminance) < 1e-5,
             qPrintable(QString::number(::relativeLuminance(color), 'f', 7)));
}

void ColorRulesTest::blackOrWhiteOn_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::newRow("yellow takes black") << QColor(0xFF, 0xCC, 0x00) << QColor(Qt::black);
    QTest::newRow("blue takes white") << QColor(0x00, 0x7A, 0xFF) << QColor(Qt::white);
    // Orange has a luminance of about 0.43 and takes white, while yellow at about 0.64 takes
    // black, so the switch lies between the two.
    QTest::newRow("orange is below one half") << QColor(0xFF, 0x95, 0x00) << QColor(Qt::white);
    QTest::newRow("white takes black") << QColor(Qt::white) << QColor(Qt::black);
}

void ColorRulesTest::blackOrWhiteOn()
{
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QCOMPARE(::blackOrWhiteOn(background), text);
}

void ColorRulesTest::hexText_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("text");
    QTest::newRow("opaque") << QColor(0x00, 0x7A, 0xFF) << QStringLiteral("#007AFF");
    // Alpha comes first, as #AARRGGBB, and is written only when the colour is not opaque.
    QTest::newRow("translucent") << QColor(0x78, 0x78, 0x80, 0x14) << QStringLiteral("#14787880");
}

void ColorRulesTest::hexText()
{
    QFETCH(QColor, color);
    QFETCH(QString, text);
    QCOMPARE(colorHexText(color), text);
}

QTEST_GUILESS_MAIN(ColorRulesTest)
#include "color_rules_test.moc"
