/*
 * Checks which image bytes are accepted and which reason is given for the others. Each data row
 * goes through decodeUntrustedImage, which reports a refusal, and through CheckedImage::fromBytes,
 * which throws one; both must agree. A second test fixes the messages shown to the user.
 */
#include "doc/untrusted_image.h"

#include "support/crafted_images.h"

#include <QTest>

using namespace doc;

// Stands outside the namespaces and ahead of the test functions, because the metatype must be
// declared before a column of this type is used.
Q_DECLARE_METATYPE(std::optional<doc::ImageRefusal>)

namespace {

using crafted_images::encoded;
using crafted_images::jpegClaiming;
using crafted_images::pngClaiming;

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

        QTest::newRow("PNG") << encoded("PNG", QSize(30, 20)) << Refusal();
        QTest::newRow("JPEG") << encoded("JPEG", QSize(30, 20)) << Refusal();
        // Together with the 10 001 row this fixes the limit as inclusive: a side of 10 000 passes
        // and one pixel more is refused.
        QTest::newRow("PNG at the largest side") << encoded("PNG", QSize(10000, 1)) << Refusal();
        QTest::newRow("BMP") << encoded("BMP") << Refusal(ImageRefusal::notAnImage);
        // The explicit length keeps the zero bytes, at the first of which a plain C string would
        // end.
        QTest::newRow("GIF signature") << QByteArray("GIF89a\x01\x00\x01\x00", 10) << Refusal(ImageRefusal::notAnImage);
        QTest::newRow("SVG text") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>")
                                 << Refusal(ImageRefusal::notAnImage);
        QTest::newRow("empty") << QByteArray() << Refusal(ImageRefusal::notAnImage);
        QTest::newRow("PNG signature cut short") << QByteArray("\x89PNG\r\n", 6) << Refusal(ImageRefusal::notAnImage);
        QTest::newRow("PNG declaring 10 001 wide") << pngClaiming(10001, 1) << Refusal(ImageRefusal::tooLarge);
        QTest::newRow("PNG declaring 100 000 × 100 000") << pngClaiming(100000, 100000) << Refusal(ImageRefusal::tooLarge);
        // A size of zero counts as undecodable, not as too large.
        QTest::newRow("PNG declaring no height") << pngClaiming(4, 0) << Refusal(ImageRefusal::undecodable);
        QTest::newRow("JPEG declaring 60 000 wide") << jpegClaiming(60000, 8) << Refusal(ImageRefusal::tooLarge);
        // 4000 is within the side limit, so the size check lets it through and the refusal comes
        // from decoding the data.
        QTest::newRow("PNG whose header lies about its data") << pngClaiming(4000, 4000) << Refusal(ImageRefusal::undecodable);
        // The PNG signature and header chunk take 33 bytes, so 40 bytes still declare a valid size
        // but hold no complete image data.
        QTest::newRow("PNG cut after its header") << encoded("PNG", QSize(30, 20)).left(40) << Refusal(ImageRefusal::undecodable);
    }

    void checksBeforeDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<ImageRefusal>, refusal);
        const ImageCheck checked = decodeUntrustedImage(bytes);
        QCOMPARE(checked.refusal, refusal);
        // Exactly one of the two is set: an image or a refusal.
        QCOMPARE(checked.image.has_value(), !refusal.has_value());
        if (refusal) {
            try {
                CheckedImage::fromBytes(bytes);
                QFAIL("the image was accepted");
            } catch (const ImageRefused &refused) {
                // The exception must carry the same reason as the returned check, and the matching
                // user text as its message.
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
