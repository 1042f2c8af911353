/*
 * Checks how brand pictures are accepted or refused, first from raw bytes through
 * BrandImages::decode and then from a source string through brandImage. The decode tests require
 * an image or a refusal reason, and pin which reason each kind of bad input gets. The source tests
 * cover data addresses and file paths and separate three outcomes: a picture, a source that gives
 * no bytes (none), and bytes that were obtained but refused (unreadable). Qt Test runs each _data
 * slot first and then calls its partner once per row.
 */
#include "app/theme/brand_image.h"
#include "support/crafted_images.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

namespace {

using crafted_images::encoded;
using crafted_images::jpegClaiming;
using crafted_images::pngClaiming;

// The label says image/png whatever the bytes are, which lets the rows below wrap a JPEG, a BMP or
// plain text under a wrong type.
QString dataAddress(const QByteArray &bytes)
{
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

} // namespace

class BrandImageTest : public QObject
{
    Q_OBJECT

private slots:
    void acceptsPngAndJpeg_data();
    void acceptsPngAndJpeg();
    void refusesOtherFormats_data();
    void refusesOtherFormats();
    void oversizedIsRefusedBeforeDecoding_data();
    void oversizedIsRefusedBeforeDecoding();
    void refusalsHaveSentences();
    void dataAddresses_data();
    void dataAddresses();
    void files();
};

void BrandImageTest::acceptsPngAndJpeg_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("PNG") << encoded("PNG");
    QTest::newRow("JPEG") << encoded("JPEG");
}

void BrandImageTest::acceptsPngAndJpeg()
{
    QFETCH(QByteArray, bytes);
    const BrandImages::Decoded decoded = BrandImages::decode(bytes);
    QVERIFY(!decoded.refusal);
    // QVERIFY leaves the function on failure, so the dereference below is reached only when there
    // is an image.
    QVERIFY(decoded.image);
    QCOMPARE(decoded.image->size(), QSize(4, 3));
}

void BrandImageTest::refusesOtherFormats_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Qt can read BMP and PPM itself, so these rows fail unless decode limits the formats to PNG
    // and JPEG on its own.
    QTest::newRow("BMP") << encoded("BMP");
    QTest::newRow("PPM") << encoded("PPM");
    QTest::newRow("text") << QByteArray("not a picture at all");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("SVG") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");
}

void BrandImageTest::refusesOtherFormats()
{
    QFETCH(QByteArray, bytes);
    const BrandImages::Decoded decoded = BrandImages::decode(bytes);
    QVERIFY(!decoded.image);
    // The expected value is wrapped in std::optional so that both sides of QCOMPARE have the same
    // type.
    QCOMPARE(decoded.refusal, std::optional(BrandImages::Refusal::notAnImage));
}

// The data behind these headers is far too short for what they claim: a
// refusal as too large (rather than as broken) shows the size was checked
// before any decoding was tried.
void BrandImageTest::oversizedIsRefusedBeforeDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<BrandImages::Refusal>("refusal");
    // The limit applies to each side separately: 10 001 x 1 is few pixels, yet it is refused for
    // its width alone.
    QTest::newRow("PNG 10 001 wide") << pngClaiming(10001, 1) << BrandImages::Refusal::tooLarge;
    QTest::newRow("PNG 10 001 high") << pngClaiming(1, 10001) << BrandImages::Refusal::tooLarge;
    // 100 000 x 100 000 is 10 000 000 000 pixels, more than a 32-bit int can hold, so a check on
    // the product could overflow where a check per side does not.
    QTest::newRow("PNG of 100 000 square") << pngClaiming(100000, 100000) << BrandImages::Refusal::tooLarge;
    QTest::newRow("JPEG 20 000 high") << jpegClaiming(16, 20000) << BrandImages::Refusal::tooLarge;
    // Exactly 10 000 is still allowed. The input then fails later, because its data is too short
    // to decode, and so gets a different reason.
    QTest::newRow("PNG 10 000 wide passes the size check")
        << pngClaiming(10000, 1) << BrandImages::Refusal::undecodable;
}

void BrandImageTest::oversizedIsRefusedBeforeDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(BrandImages::Refusal, refusal);
    const BrandImages::Decoded decoded = BrandImages::decode(bytes);
    QVERIFY(!decoded.image);
    QCOMPARE(decoded.refusal, std::optional(refusal));
}

void BrandImageTest::refusalsHaveSentences()
{
    // The reasons are listed by hand, so a new Refusal value is covered only once it is added
    // here.
    for (const auto refusal : {BrandImages::Refusal::notAnImage, BrandImages::Refusal::tooLarge,
                               BrandImages::Refusal::undecodable}) {
        const QString text = BrandImages::refusalText(refusal);
        QVERIFY(!text.isEmpty());
        QVERIFY(text.endsWith(u'.'));
    }
    // The sentence has to name the same two formats that acceptsPngAndJpeg lets through.
    QVERIFY(BrandImages::refusalText(BrandImages::Refusal::notAnImage).contains(QStringLiteral("PNG ou JPEG")));
}

void BrandImageTest::dataAddresses_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<BrandPicture::Kind>("kind");
    QTest::newRow("PNG") << dataAddress(encoded("PNG")) << BrandPicture::Kind::picture;
    // The bytes decide, not the declared type, so a JPEG labelled as PNG still gives a picture.
    QTest::newRow("JPEG under a PNG label") << dataAddress(encoded("JPEG")) << BrandPicture::Kind::picture;
    // The @ sign is outside the Base64 alphabet, so no bytes come out and the result is none
    // rather than unreadable.
    QTest::newRow("invalid Base64") << QStringLiteral("data:image/png;base64,@@not base64@@")
                                    << BrandPicture::Kind::none;
    QTest::newRow("bytes that are no picture") << dataAddress(QByteArray("hello")) << BrandPicture::Kind::unreadable;
    QTest::newRow("a BMP is unreadable") << dataAddress(encoded("BMP")) << BrandPicture::Kind::unreadable;
    QTest::newRow("oversized is unreadable") << dataAddress(pngClaiming(20000, 2)) << BrandPicture::Kind::unreadable;
    // The parameter itself holds a comma, so cutting at the first one would leave "b;base64," in
    // front of the data. Base64 has no comma, which makes the last one the right place to cut.
    QTest::newRow("text after the last comma")
        << QStringLiteral("data:image/png;name=a,b;base64,") + QString::fromLatin1(encoded("PNG").toBase64())
        << BrandPicture::Kind::picture;
}

void BrandImageTest::dataAddresses()
{
    QFETCH(QString, source);
    QFETCH(BrandPicture::Kind, kind);
    const BrandPicture picture = brandImage(source);
    QCOMPARE(picture.kind, kind);
    // The image is null for both none and unreadable, so callers need the kind to tell the two
    // apart.
    QCOMPARE(picture.image.isNull(), kind != BrandPicture::Kind::picture);
}

void BrandImageTest::files()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QCOMPARE(brandImage(folder.filePath(QStringLiteral("missing.png"))).kind, BrandPicture::Kind::none);
    QCOMPARE(brandImage(QString()).kind, BrandPicture::Kind::none);
    QCOMPARE(brandImage(folder.path()).kind, BrandPicture::Kind::none);   // a folder is no file

    QFile png(folder.filePath(QStringLiteral("logo.png")));
    QVERIFY(png.open(QIODevice::WriteOnly));
    png.write(encoded("PNG"));
    // Closing flushes the buffered bytes; without it brandImage could find an incomplete file.
    png.close();
    const BrandPicture picture = brandImage(png.fileName());
    QCOMPARE(picture.kind, BrandPicture::Kind::picture);
    QCOMPARE(picture.image.size(), QSize(4, 3));

    // The name does not decide: a BMP called .png is refused by its content.
    QFile disguised(folder.filePath(QStringLiteral("disguised.png")));
    QVERIFY(disguised.open(QIODevice::WriteOnly));
    disguised.write(encoded("BMP"));
    disguised.close();
    // Unreadable, not none: the file was found and read, but its content was refused.
    QCOMPARE(brandImage(disguised.fileName()).kind, BrandPicture::Kind::unreadable);
}

QTEST_GUILESS_MAIN(BrandImageTest)
#include "brand_image_test.moc"
