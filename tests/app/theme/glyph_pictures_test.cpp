#include "app/theme/glyph_pictures.h"
#include "app/theme/icon_painting.h"
#include "app/theme/theme_fonts.h"

#include <QGuiApplication>
#include <QTest>

// Icons drawn ahead on a worker must be the very pixels the icon engine
// draws itself, and only the ones asked for are handed out.
class GlyphPicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aPreparedPictureIsTheEnginesOwnDrawing_data();
    void aPreparedPictureIsTheEnginesOwnDrawing();
    void onlyWhatWasAskedForIsHandedOut();
};

namespace {

using glyph_pictures::Request;

bool samePixels(const QImage &left, const QImage &right)
{
    return left.size() == right.size() && left.devicePixelRatio() == right.devicePixelRatio()
        && left.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        == right.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

Q_DECLARE_METATYPE(glyph_pictures::Request)

void GlyphPicturesTest::initTestCase()
{
    ThemeFonts::registerBundled();
}

void GlyphPicturesTest::aPreparedPictureIsTheEnginesOwnDrawing_data()
{
    QTest::addColumn<Request>("request");
    QTest::newRow("lock, white") << Request{fluentRegular(0xE790), QSize(14, 14), Qt::white, 1};
    QTest::newRow("brightness, 90 % white") << Request{fluentRegular(0xE1F8), QSize(17, 17), QColor(255, 255, 255, 230), 1};
    QTest::newRow("mail, grey") << Request{fluentRegular(0xF507), QSize(16, 16), QColor(0x6E, 0x6E, 0x73), 1};
}

void GlyphPicturesTest::aPreparedPictureIsTheEnginesOwnDrawing()
{
    QFETCH(Request, request);
    // Drawn by the engine before anything is prepared for it.
    const QIcon icon = iconForGlyph(request.glyph, request.color);
    const QImage drawn = icon.pixmap(request.size, request.devicePixelRatio).toImage();
    QVERIFY(!glyph_pictures::take(request));

    glyph_pictures::prepare({request});
    const std::optional<QImage> prepared = glyph_pictures::take(request);
    QVERIFY(prepared);
    QVERIFY(samePixels(*prepared, drawn));
    // Something is drawn at all: two blank pictures would be equal too.
    QImage blank(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    QVERIFY(!samePixels(drawn, blank));
    // The engine now hands out the prepared picture: the same pixels.
    QVERIFY(samePixels(icon.pixmap(request.size, request.devicePixelRatio).toImage(), drawn));
}

void GlyphPicturesTest::onlyWhatWasAskedForIsHandedOut()
{
    const Request asked{fluentRegular(0xE5F3), QSize(16, 16), QColor(0x00, 0x7A, 0xFF), 1};
    glyph_pictures::prepare({asked, asked});
    QVERIFY(glyph_pictures::take(asked));
    Request otherColour = asked;
    otherColour.color = Qt::black;
    Request otherSize = asked;
    otherSize.size = QSize(18, 18);
    Request otherGlyph = asked;
    otherGlyph.glyph = fluentRegular(0xE790);
    Request otherRatio = asked;
    otherRatio.devicePixelRatio = 2;
    for (const Request &other : {otherColour, otherSize, otherGlyph, otherRatio})
        QVERIFY(!glyph_pictures::take(other));
}

QTEST_MAIN(GlyphPicturesTest)
#include "glyph_pictures_test.moc"
