#include "doc/untrusted_image.h"

#include <QBuffer>
#include <QTest>

using namespace doc;

Q_DECLARE_METATYPE(std::optional<doc::ImageRefusal>)

namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage sample(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x0F, 0x7B, 0x6C));
    return image;
}

quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian(QByteArray &bytes, qsizetype at, quint32 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char((value >> (8 * (width - 1 - i))) & 0xFF);
}

// A valid PNG whose header declares other dimensions (with a correct checksum),
// though its pixel data stay those of a 4 × 4 picture.
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    QByteArray bytes = encoded(sample(4, 4), "PNG");
    putBigEndian(bytes, 16, width, 4);
    putBigEndian(bytes, 20, height, 4);
    putBigEndian(bytes, 29, crc32(bytes.mid(12, 17)), 4);   // type and data of IHDR
    return bytes;
}

QByteArray jpegDeclaring(quint16 width, quint16 height)
{
    QByteArray bytes = encoded(sample(8, 8), "JPEG");
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    Q_ASSERT(frame > 0);
    putBigEndian(bytes, frame + 5, height, 2);
    putBigEndian(bytes, frame + 7, width, 2);
    return bytes;
}

} // namespace

class UntrustedImageTest : public QObject
{
    Q_OBJECT

private slots:
    void checksBeforeDecoding_data()
    {
        using Refusal = std::optional<ImageRefusal>;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Refusal>("refusal");

        QTest::newRow("PNG") << encoded(sample(30, 20), "PNG") << Refusal();
        QTest::newRow("JPEG") << encoded(sample(30, 20), "JPEG") << Refusal();
        QTest::newRow("PNG at the largest side") << encoded(sample(10000, 1), "PNG") << Refusal();
        QTest::newRow("BMP") << encoded(sample(4, 4), "BMP") << Refusal(ImageRefusal::notAnImage);
        QTest::newRow("GIF signature") << QByteArray("GIF89a\x01\x00\x01\x00", 10) << Refusal(ImageRefusal::notAnImage);
        QTest::newRow("SVG text") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>")
                                 << Refusal(ImageRefusal::notAnImage);
        QTest::newRow("empty") << QByteArray() << Refusal(ImageRefusal::notAnImage);
        QTest::newRow("PNG signature cut short") << QByteArray("\x89PNG\r\n", 6) << Refusal(ImageRefusal::notAnImage);
        QTest::newRow("PNG declaring 10 001 wide") << pngDeclaring(10001, 1) << Refusal(ImageRefusal::tooLarge);
        QTest::newRow("PNG declaring 100 000 × 100 000") << pngDeclaring(100000, 100000) << Refusal(ImageRefusal::tooLarge);
        QTest::newRow("PNG declaring no height") << pngDeclaring(4, 0) << Refusal(ImageRefusal::undecodable);
        QTest::newRow("JPEG declaring 60 000 wide") << jpegDeclaring(60000, 8) << Refusal(ImageRefusal::tooLarge);
        QTest::newRow("PNG whose header lies about its data") << pngDeclaring(4000, 4000) << Refusal(ImageRefusal::undecodable);
        QTest::newRow("PNG cut after its header") << encoded(sample(30, 20), "PNG").left(40) << Refusal(ImageRefusal::undecodable);
    }

    void checksBeforeDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<ImageRefusal>, refusal);
        const ImageCheck checked = decodeUntrustedImage(bytes);
        QCOMPARE(checked.refusal, refusal);
        QCOMPARE(checked.image.has_value(), !refusal.has_value());
        if (refusal) {
            try {
                CheckedImage::fromBytes(bytes);
                QFAIL("the image was accepted");
            } catch (const ImageRefused &refused) {
                QCOMPARE(refused.refusal(), *refusal);
                QCOMPARE(refused.message(), imageRefusalText(*refusal));
            }
        } else {
            QCOMPARE(CheckedImage::fromBytes(bytes).image().size(), checked.image->size());
        }
    }

    void refusalsSpeakPortuguese()
    {
        QCOMPARE(imageRefusalText(ImageRefusal::notAnImage), QStringLiteral("A imagem tem de ser PNG ou JPEG."));
        QCOMPARE(imageRefusalText(ImageRefusal::tooLarge),
                 QStringLiteral("A imagem é demasiado grande (máximo 10 000 × 10 000 píxeis)."));
        QCOMPARE(imageRefusalText(ImageRefusal::undecodable), QStringLiteral("Não foi possível ler a imagem."));
    }
};

QTEST_MAIN(UntrustedImageTest)
#include "untrusted_image_test.moc"
