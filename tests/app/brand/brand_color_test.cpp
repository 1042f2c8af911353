#include "app/brand/brand_color.h"

#include <QTest>

class BrandColorTest : public QObject
{
    Q_OBJECT

private slots:
    void parsesColorText_data()
    {
        const QColor fallback = QColor::fromRgba(0xFF123456u);
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("fallback");
        QTest::addColumn<QColor>("color");
        QTest::newRow("hash and six digits") << u"#007AFF"_qs << fallback << QColor::fromRgba(0xFF007AFFu);
        QTest::newRow("six digits with a letter, no hash") << u"FF9500"_qs << fallback << QColor::fromRgba(0xFFFF9500u);
        QTest::newRow("lower-case digits") << u"#5e5ce6"_qs << fallback << QColor::fromRgba(0xFF5E5CE6u);
        QTest::newRow("blanks around the hash text") << u"  #0A84FF  "_qs << fallback << QColor::fromRgba(0xFF0A84FFu);
        QTest::newRow("hash anywhere, first one removed") << u"0A#84FF"_qs << fallback << QColor::fromRgba(0xFF0A84FFu);
        // There is no short form: three digits are the low digits of the value.
        QTest::newRow("three digits") << u"#FFF"_qs << fallback << QColor::fromRgba(0xFF000FFFu);
        // Digits above the lowest six, alpha included, are dropped.
        QTest::newRow("eight digits drop the alpha") << u"#80FF0000"_qs << fallback << QColor::fromRgba(0xFFFF0000u);
        QTest::newRow("long hexadecimal text") << u"#1234567890ABCDEF00FF00"_qs << fallback << QColor::fromRgba(0xFF00FF00u);
        QTest::newRow("decimal ARGB of #007AFF") << u"4278221567"_qs << fallback << QColor::fromRgba(0xFF007AFFu);
        QTest::newRow("decimal digits are ARGB, transparent") << u"123456"_qs << fallback << QColor::fromRgba(0x0001E240u);
        QTest::newRow("zeros are transparent black") << u"000000"_qs << fallback << QColor::fromRgba(0x00000000u);
        QTest::newRow("0x notation keeps its alpha") << u"0x80FF0000"_qs << fallback << QColor::fromRgba(0x80FF0000u);
        QTest::newRow("negative whole number wraps") << u"-1"_qs << fallback << QColor::fromRgba(0xFFFFFFFFu);
        // Beyond 64 bits the digits are no whole number, so they are read as
        // hexadecimal instead.
        QTest::newRow("decimal beyond 64 bits read as hex") << u"99999999999999999999123456"_qs << fallback
                                                            << QColor::fromRgba(0xFF123456u);
        QTest::newRow("empty text") << QString() << fallback << fallback;
        QTest::newRow("blank text") << u"   "_qs << fallback << fallback;
        QTest::newRow("colour name") << u"red"_qs << fallback << fallback;
        QTest::newRow("non-hexadecimal digit") << u"#00GG00"_qs << fallback << fallback;
        QTest::newRow("hash alone") << u"#"_qs << fallback << fallback;
        QTest::newRow("null text") << u"null"_qs << fallback << fallback;
        QTest::newRow("another fallback") << u"blue"_qs << QColor::fromRgba(0xFFFF9500u) << QColor::fromRgba(0xFFFF9500u);
    }
    void parsesColorText()
    {
        QFETCH(QString, text);
        QFETCH(QColor, fallback);
        QFETCH(QColor, color);
        const QColor parsed = parseBrandColor(text, fallback);
        QCOMPARE(parsed.rgba(), color.rgba());
    }

    void resolvesFontFamily_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::newRow("System stands for Inter") << u"System"_qs << u"Inter"_qs;
        QTest::newRow("lower case stays") << u"system"_qs << u"system"_qs;
        QTest::newRow("a named family stays") << u"Manrope"_qs << u"Manrope"_qs;
        QTest::newRow("empty stays empty") << QString() << QString();
    }
    void resolvesFontFamily()
    {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QCOMPARE(resolveFontFamily(name), family);
    }
};

QTEST_GUILESS_MAIN(BrandColorTest)
#include "brand_color_test.moc"
