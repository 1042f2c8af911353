/*
 * Checks how a picked picture becomes the entry stored for an asset slot, and which files are
 * refused with which message. The bytes are crafted in memory, written to a temporary folder and
 * read back through readAssetImageFile, which shrinks the picture to the slot's width and returns
 * its name with a base64 PNG. One test calls storedAssetPng directly to reach the limit that
 * applies after encoding. A refusal arrives as a FormatError, and its message is what the tests
 * compare.
 */
#include "features/settings/presentation/transfer/asset_image.h"
#include "written_file.h"

#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "support/crafted_images.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray encodedPicture(const char *format, QSize size)
{
    return crafted_images::encoded(format, size);
}


// Noise does not compress: its PNG grows past the JPEG it came from.
QByteArray noiseJpeg(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    // A fixed seed gives the same noise on each run, so the file sizes the test relies on do not
    // vary.
    QRandomGenerator random(20261218);
    for (int y = 0; y < size.height(); ++y) {
        // Format_RGB32 stores one 32-bit QRgb per point, which is what makes this cast valid.
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 70);
    return bytes;
}

// `size` must be at least that of the small JPEG. The zeros follow the end of the picture, so the
// bytes still begin as a proper JPEG and only their number is at issue.
QByteArray jpegPaddedTo(qsizetype size)
{
    QByteArray bytes = encodedPicture("JPEG", QSize(8, 8));
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

} // namespace

class AssetImageTest : public QObject
{
    Q_OBJECT

private slots:
    // The slot's width is an upper bound and the height follows in proportion: 1600 × 400 becomes
    // 800 × 200 for a logo. A narrower picture keeps its size, as the 100-point favicon does under
    // its bound of 192.
    void storesPicturesShrunkAsPng_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("stored");

        QTest::newRow("a wide logo is shrunk to 800") << "logo" << "logo.png" << encodedPicture("PNG", QSize(1600, 400))
                                                     << QSize(800, 200);
        QTest::newRow("a narrow favicon keeps its size") << "favicon" << "icone.png"
                                                        << encodedPicture("PNG", QSize(100, 100)) << QSize(100, 100);
        QTest::newRow("a JPEG logo is stored as PNG under its own name")
            << "logo" << "logo.jpg" << encodedPicture("JPEG", QSize(300, 120)) << QSize(300, 120);
        QTest::newRow("a stamp is at most 360 wide") << "stamp" << "carimbo.jpeg"
                                                    << encodedPicture("JPEG", QSize(1000, 1000)) << QSize(360, 360);
        QTest::newRow("a signature is at most 480 wide") << "signature" << "assinatura.png"
                                                        << encodedPicture("PNG", QSize(960, 300)) << QSize(480, 150);
        QTest::newRow("an unlisted slot is at most 800 wide") << "banner" << "faixa.png"
                                                             << encodedPicture("PNG", QSize(1200, 60)) << QSize(800, 40);
    }
    void storesPicturesShrunkAsPng()
    {
        QFETCH(QString, slot);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, stored);

        QTemporaryDir folder;
        const Json entry = readAssetImageFile(writtenFile(folder, fileName, bytes), slot);
        QCOMPARE(readValueText(entry.at("name")), fileName);
        // fromBase64 skips characters outside the alphabet by default, so decoding alone proves
        // little; encoding the result again and comparing the texts does.
        const QByteArray png = QByteArray::fromBase64(QByteArray::fromStdString(entry.at("data").get<std::string>()));
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
        // Standard base64, padded where the standard asks.
        QCOMPARE(QString::fromStdString(entry.at("data").get<std::string>()), QString::fromLatin1(png.toBase64()));
        QCOMPARE(QImage::fromData(png, "PNG").size(), stored);
    }

    void refusesPicturesWithTheirReason_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");

        const QString unreadable = QStringLiteral("Não foi possível ler a imagem. Escolha um ficheiro PNG ou JPG válido.");
        QTest::newRow("a 3 MB JPEG is refused before decoding") << "grande.jpg" << jpegPaddedTo(3 * 1024 * 1024)
                                                               << "A imagem deve ter no máximo 2 MB.";
        // 2 MB is 2 × 1024 × 1024 = 2097152 bytes, so this is the smallest size refused.
        QTest::newRow("one byte over the limit") << "limite.jpg" << jpegPaddedTo(2097153)
                                                << "A imagem deve ter no máximo 2 MB.";
        QTest::newRow("a text file named .png") << "logo.png" << QByteArray("isto não é uma imagem\n") << unreadable;
        // The name says PNG, yet the file is refused: the content decides, not the extension.
        QTest::newRow("a BMP is neither PNG nor JPEG") << "logo.png" << encodedPicture("BMP", QSize(20, 20))
                                                      << unreadable;
        QTest::newRow("an empty file") << "vazio.png" << QByteArray() << unreadable;
        QTest::newRow("a PNG header claiming 20 000 wide is refused undecoded")
            << "enorme.png" << crafted_images::pngClaiming(20000, 20) << "A imagem deve ter no máximo 10 000 × 10 000 pontos.";
        // This row breaks the limit by height alone and the one above by width alone, so each side
        // is checked separately.
        QTest::newRow("a JPEG header claiming 30 000 high is refused undecoded")
            << "enorme.jpg" << crafted_images::jpegClaiming(40, 30000) << "A imagem deve ter no máximo 10 000 × 10 000 pontos.";
        // Forty bytes hold the 8-byte signature and the 25-byte header chunk, 33 in all. The 64 ×
        // 64 size can still be read and is within the limit, so the refusal has to come from
        // decoding.
        QTest::newRow("a PNG cut short after its header") << "cortada.png"
                                                         << encodedPicture("PNG", QSize(64, 64)).left(40) << unreadable;
    }
    void refusesPicturesWithTheirReason()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);

        QTemporaryDir folder;
        const QString path = writtenFile(folder, fileName, bytes);
        // Only a FormatError counts as a refusal; an exception of another type is not caught here
        // and fails the test.
        try {
            readAssetImageFile(path, QStringLiteral("logo"));
            QFAIL("the picture was accepted");
        } catch (const FormatError &refusal) {
            QCOMPARE(refusal.message(), message);
        }
    }

    // Noise of 800 × 1000 points carries 2 400 000 bytes of colour, which PNG can hardly reduce,
    // so the result exceeds 2097152 although the JPEG itself is below it.
    void refusesAPngThatOutgrowsTheLimit()
    {
        const QByteArray jpeg = noiseJpeg(QSize(800, 1000));
        QVERIFY2(jpeg.size() <= kMaximumAssetImageBytes, "the picked file itself must pass");
        try {
            // The bound equals the picture's own width, so no shrinking brings the PNG back under
            // the limit.
            storedAssetPng(jpeg, 800);
            QFAIL("the picture was accepted");
        } catch (const FormatError &refusal) {
            QCOMPARE(refusal.message(), QStringLiteral("A imagem deve ter no máximo 2 MB após optimização."));
        }
    }

    // These widths are the bounds used when pictures are stored, so a change here also alters the
    // sizes expected in storesPicturesShrunkAsPng.
    void namesEachSlot_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("width");
        QTest::newRow("logo") << "logo" << "Logotipo principal" << 800;
        QTest::newRow("alternate") << "alternate" << "Logotipo alternativo" << 800;
        QTest::newRow("favicon") << "favicon" << "Ícone / favicon" << 192;
        QTest::newRow("stamp") << "stamp" << "Carimbo oficial" << 360;
        QTest::newRow("signature") << "signature" << "Assinatura autorizada" << 480;
    }
    void namesEachSlot()
    {
        QFETCH(QString, slot);
        QFETCH(QString, label);
        QFETCH(int, width);
        QCOMPARE(assetSlotLabel(slot), label);
        QCOMPARE(assetSlotWidth(slot), width);
    }
};

// QImage needs no window system, so a plain QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(AssetImageTest)
#include "asset_image_test.moc"
