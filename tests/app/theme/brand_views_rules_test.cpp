/*
 * Checks the rules that turn a BrandVisuals into what is shown: which logo or watermark source is
 * chosen, how strong the watermark is, which trade name appears, and how the processing screen's
 * entrance and glow are computed. The first tests pass plain marker strings, since they ask only
 * which source is chosen. The last two go on to real pictures and tell them apart by colour, which
 * covers both the choice and the fallback when a source cannot be used.
 */
#include "app/theme/brand_logo_source.h"
#include "app/theme/color_rules.h"
#include "app/theme/logo_picture.h"
#include "app/theme/processing_screen_rules.h"

#include <QBuffer>
#include <QTest>

namespace {

// Makes an 8 x 8 picture of one colour. PNG is lossless, so any pixel read back, such as (4, 4),
// has exactly the colour passed in and shows which source was used.
QString pngAddress(const QColor &color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QBuffer has to be open for writing before save() can put the encoded bytes into the array.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

} // namespace

class BrandViewsRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void logoSource_data();
    void logoSource();
    void watermarkSourceAndOpacity_data();
    void watermarkSourceAndOpacity();
    void tradeName_data();
    void tradeName();
    void entranceFrames_data();
    void entranceFrames();
    void glow();
    void logoPictureFallbacks();
    void watermarkFallsBackToTheLogo();
};

void BrandViewsRulesTest::logoSource_data()
{
    QTest::addColumn<std::optional<QString>>("favicon");
    QTest::addColumn<std::optional<QString>>("alternate");
    QTest::addColumn<std::optional<QString>>("logo");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<std::optional<QString>>("chosen");
    const std::optional<QString> none;
    const std::optional<QString> fav = QStringLiteral("favicon");
    const std::optional<QString> alt = QStringLiteral("alternate");
    const std::optional<QString> logo = QStringLiteral("logo");
    QTest::newRow("24 with favicon") << fav << none << logo << 24.0 << false << fav;
    // 32 is the largest size that still takes the favicon; the row for 33 shows the other side of
    // the limit.
    QTest::newRow("32 with favicon") << fav << none << logo << 32.0 << false << fav;
    QTest::newRow("24 without favicon") << none << none << logo << 24.0 << false << logo;
    QTest::newRow("33 never uses the favicon") << fav << none << logo << 33.0 << false << logo;
    QTest::newRow("dark uses the alternate") << none << alt << logo << 64.0 << true << alt;
    QTest::newRow("dark without alternate") << none << none << logo << 64.0 << true << logo;
    QTest::newRow("light ignores the alternate") << none << alt << logo << 64.0 << false << logo;
    // Size is decided before theme: at 24 the favicon wins even in dark mode with an alternate
    // logo set.
    QTest::newRow("small dark prefers the favicon") << fav << alt << logo << 24.0 << true << fav;
    QTest::newRow("nothing set") << none << none << none << 64.0 << false << none;
    QTest::newRow("empty logo counts as unset") << none << none << std::optional<QString>(QString()) << 64.0 << false
                                                << none;
    // The choice is made first and emptiness is looked at afterwards. The favicon is set, so it is
    // chosen at 24; being empty it then gives no source, although a logo is available.
    QTest::newRow("empty favicon does not fall through") << std::optional<QString>(QString()) << none << logo << 24.0
                                                         << false << none;
}

void BrandViewsRulesTest::logoSource()
{
    QFETCH(std::optional<QString>, favicon);
    QFETCH(std::optional<QString>, alternate);
    QFETCH(std::optional<QString>, logo);
    QFETCH(double, size);
    QFETCH(bool, dark);
    QFETCH(std::optional<QString>, chosen);
    BrandVisuals visuals;
    visuals.favicon = favicon;
    visuals.alternateLogo = alternate;
    visuals.logo = logo;
    QCOMPARE(brandLogoSource(visuals, size, dark), chosen);
}

void BrandViewsRulesTest::watermarkSourceAndOpacity_data()
{
    QTest::addColumn<double>("opacity");
    QTest::addColumn<double>("painted");
    QTest::newRow("default") << 0.045 << 0.045;
    // The opacity is held between 0 and 0.15, and values inside that range, such as 0.045, pass
    // unchanged.
    QTest::newRow("0.3 is held at 0.15") << 0.3 << 0.15;
    QTest::newRow("negative is none") << -0.2 << 0.0;
}

void BrandViewsRulesTest::watermarkSourceAndOpacity()
{
    QFETCH(double, opacity);
    QFETCH(double, painted);
    BrandVisuals visuals;
    visuals.watermarkOpacity = opacity;
    QCOMPARE(watermarkOpacity(visuals), painted);

    // The same object is filled step by step: with nothing set there is no source, a logo alone
    // serves as the watermark, and a watermark image of its own then takes precedence over the
    // logo.
    QCOMPARE(watermarkSource(visuals), std::optional<QString>());
    visuals.logo = QStringLiteral("logo");
    QCOMPARE(watermarkSource(visuals), std::optional<QString>(QStringLiteral("logo")));
    visuals.watermarkImage = QStringLiteral("mark");
    QCOMPARE(watermarkSource(visuals), std::optional<QString>(QStringLiteral("mark")));
}

void BrandViewsRulesTest::tradeName_data()
{
    QTest::addColumn<std::optional<QString>>("tradeName");
    QTest::addColumn<QString>("shown");
    QTest::newRow("missing") << std::optional<QString>() << QStringLiteral("Orbalend");
    QTest::newRow("empty") << std::optional<QString>(QString()) << QStringLiteral("Orbalend");
    // The text "null" is treated like a missing name, so that word never reaches the screen as a
    // trade name.
    QTest::newRow("the word null") << std::optional<QString>(QStringLiteral("null")) << QStringLiteral("Orbalend");
    QTest::newRow("a name") << std::optional<QString>(QStringLiteral("Crédito Rural, SA"))
                            << QStringLiteral("Crédito Rural, SA");
}

void BrandViewsRulesTest::tradeName()
{
    QFETCH(std::optional<QString>, tradeName);
    QFETCH(QString, shown);
    BrandVisuals visuals;
    visuals.tradeName = tradeName;
    QCOMPARE(processingTradeName(visuals), shown);
}

void BrandViewsRulesTest::entranceFrames_data()
{
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<double>("shift");
    QTest::addColumn<double>("scale");
    QTest::newRow("start") << 0.0 << 0.0 << 12.0 << 0.96;
    // The values fit a straight line between start and end: halfway the shift is 12 x 0.5 = 6 and
    // the scale is 0.96 + 0.04 x 0.5 = 0.98.
    QTest::newRow("half") << 0.5 << 0.5 << 6.0 << 0.98;
    QTest::newRow("settled") << 1.0 << 1.0 << 0.0 << 1.0;
}

void BrandViewsRulesTest::entranceFrames()
{
    QFETCH(double, progress);
    QFETCH(double, opacity);
    QFETCH(double, shift);
    QFETCH(double, scale);
    const ProcessingScreenRules::EntranceFrame frame = ProcessingScreenRules::entranceFrame(progress);
    // qFuzzyCompare works relative to the size of its arguments and is no use when one of them is
    // 0. Adding 1 to both sides avoids that for opacity and shift, which do reach 0; the scale
    // stays near 1 and needs no such help.
    QVERIFY(qFuzzyCompare(frame.opacity + 1, opacity + 1));
    QVERIFY(qFuzzyCompare(frame.shiftDown + 1, shift + 1));
    QVERIFY(qFuzzyCompare(frame.scale, scale));
}

void BrandViewsRulesTest::glow()
{
    const QSizeF screen(1000, 600);
    // The centre is half the width across and 0.325 of the height down: 600 x 0.325 = 195.
    QCOMPARE(ProcessingScreenRules::glowCentre(screen), QPointF(500, 195));
    QCOMPARE(ProcessingScreenRules::glowRadius(screen), 660.0);
    const QColor light(0xF5, 0xF5, 0xF7);
    const QColor dark(0x0B, 0x0B, 0x0D);
    const QColor primary(0x00, 0x7A, 0xFF);
    // The glow is the background moved towards the primary colour, by 7 % in light mode and 16 %
    // in dark. Comparing rgba() rounds both sides to 8 bits per channel, as QColor stores more
    // than that.
    QCOMPARE(ProcessingScreenRules::glowColor(light, primary, false).rgba(), lerpColor(light, primary, 0.07).rgba());
    QCOMPARE(ProcessingScreenRules::glowColor(dark, primary, true).rgba(), lerpColor(dark, primary, 0.16).rgba());
}

void BrandViewsRulesTest::logoPictureFallbacks()
{
    BrandVisuals visuals;
    QCOMPARE(resolveLogoPicture(visuals, 64, false).kind, LogoPicture::Kind::defaultLogo);
    QVERIFY(!resolveLogoPicture(visuals, 64, false).image.isNull());

    // Percent signs are not Base64, so the address gives no bytes and the default logo steps in.
    visuals.logo = QStringLiteral("data:image/png;base64,%%%");
    QCOMPARE(resolveLogoPicture(visuals, 64, false).kind, LogoPicture::Kind::defaultLogo);

    // This address does decode, to bytes that are no picture. The result is then nothing at all,
    // not the default logo.
    visuals.logo = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(QByteArray("hello").toBase64());
    QCOMPARE(resolveLogoPicture(visuals, 64, false).kind, LogoPicture::Kind::nothing);

    visuals.logo = QStringLiteral("/no/such/folder/logo.png");
    QCOMPARE(resolveLogoPicture(visuals, 64, false).kind, LogoPicture::Kind::defaultLogo);

    // Different colours for logo and favicon show which was used: green at 24, red at 33. Dark
    // mode changes neither, since no alternate logo is set.
    visuals.logo = pngAddress(Qt::red);
    visuals.favicon = pngAddress(Qt::green);
    const LogoPicture small = resolveLogoPicture(visuals, 24, true);
    QCOMPARE(small.kind, LogoPicture::Kind::brandPicture);
    QCOMPARE(small.image.pixelColor(4, 4), QColor(Qt::green));
    QCOMPARE(resolveLogoPicture(visuals, 33, true).image.pixelColor(4, 4), QColor(Qt::red));
}

void BrandViewsRulesTest::watermarkFallsBackToTheLogo()
{
    BrandVisuals visuals;
    visuals.logo = pngAddress(Qt::blue);
    visuals.watermarkImage = QStringLiteral("data:image/png;base64,%%%");   // gives no picture
    const LogoPicture picture = resolveWatermarkPicture(visuals, false);
    QCOMPARE(picture.kind, LogoPicture::Kind::brandPicture);
    QCOMPARE(picture.image.pixelColor(4, 4), QColor(Qt::blue));

    // Once the watermark image can be decoded it wins over the blue logo, which is still set.
    visuals.watermarkImage = pngAddress(Qt::yellow);
    QCOMPARE(resolveWatermarkPicture(visuals, false).image.pixelColor(4, 4), QColor(Qt::yellow));
}

QTEST_MAIN(BrandViewsRulesTest)
#include "brand_views_rules_test.moc"
