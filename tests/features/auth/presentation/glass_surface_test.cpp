#include "app/theme/widgets/active_theme.h"
#include "features/auth/presentation/backdrop_blur.h"
#include "features/auth/presentation/backdrop_source.h"
#include "features/auth/presentation/glass_surface.h"

#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {

// A backdrop that paints black, or black and white halves, and counts how
// often it paints.
class Backdrop : public QWidget
{
public:
    explicit Backdrop(bool halves) : m_halves(halves)
    {
        setProperty("glassBackdrop", true);
        resize(400, 300);
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter painter(this);
        paintPicture(painter);
    }

    // Halves and a soft disc across them, so that every blurred pixel tells
    // where its picture was taken.
    void paintPicture(QPainter &painter)
    {
        painter.fillRect(rect(), Qt::black);
        if (!m_halves)
            return;
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x00, 0x7A, 0xFF, 160));
        painter.drawEllipse(QPointF(190, 150), 43.5, 37.25);
    }

private:
    bool m_halves;
};

// The same backdrop, painting its own picture for the surfaces.
class OwnBackdrop : public Backdrop, public BackdropSource
{
public:
    using Backdrop::Backdrop;
    void paintBackdrop(QPainter &painter) override { paintPicture(painter); }
};

template <typename Behind>
struct SceneOver
{
    explicit SceneOver(bool halves) : backdrop(halves)
    {
        // The surface sits in a clear holder, as the pills do.
        holder = new QWidget(&backdrop);
        holder->setGeometry(0, 0, 400, 300);
        surface = new GlassSurface(new QLabel(QStringLiteral("Dados seguros")), 16, QMargins(16, 14, 16, 14), holder);
        surface->setGeometry(140, 120, 120, 40);
        backdrop.show();
    }

    // Paints the surface as the screen would.
    void paintSurface() { surface->grab(); }

    Behind backdrop;
    QWidget *holder;
    GlassSurface *surface;
};

using Scene = SceneOver<Backdrop>;

// The blur written the plain way: every pass takes the rounded mean of the
// 2 radius + 1 pixels around each pixel, the end pixels repeating beyond the
// ends; rows first, then columns, three times.
QImage plainBoxBlur(QImage image, int radius)
{
    const int window = 2 * radius + 1;
    const auto line = [&](int count, auto &&get, auto &&set) {
        std::vector<QRgb> copy(std::size_t(count), 0);
        for (int i = 0; i < count; ++i)
            copy[std::size_t(i)] = get(i);
        for (int i = 0; i < count; ++i) {
            int a = 0, r = 0, g = 0, b = 0;
            for (int j = i - radius; j <= i + radius; ++j) {
                const QRgb p = copy[std::size_t(std::clamp(j, 0, count - 1))];
                a += qAlpha(p);
                r += qRed(p);
                g += qGreen(p);
                b += qBlue(p);
            }
            const auto mean = [window](int sum) { return (sum + window / 2) / window; };
            set(i, qRgba(mean(r), mean(g), mean(b), mean(a)));
        }
    };
    const auto at = [&image](int x, int y) -> QRgb & { return reinterpret_cast<QRgb *>(image.scanLine(y))[x]; };
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < image.height(); ++y)
            line(image.width(), [&](int x) { return at(x, y); }, [&](int x, QRgb p) { at(x, y) = p; });
        for (int x = 0; x < image.width(); ++x)
            line(image.height(), [&](int y) { return at(x, y); }, [&](int y, QRgb p) { at(x, y) = p; });
    }
    return image;
}

int grey(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

} // namespace

class GlassSurfaceTest : public QObject
{
    Q_OBJECT

private slots:
    void boxRadiusFollowsSigma_data();
    void boxRadiusFollowsSigma();
    void uniformStaysUniform();
    void aPointSpreadsEvenly();
    void blurMatchesThePlainMeans_data();
    void blurMatchesThePlainMeans();
    void backdropIsTheAncestorsOwnPainting();
    void backdropIsBlurredAcrossAnEdge();
    void backdropIsKeptUntilSomethingChanges();
    void ownPaintingIsTheRenderedPicture();
};

void GlassSurfaceTest::boxRadiusFollowsSigma_data()
{
    QTest::addColumn<double>("sigma");
    QTest::addColumn<int>("radius");
    QTest::newRow("none") << 0.0 << 0;
    QTest::newRow("negative") << -3.0 << 0;
    QTest::newRow("quarter of the glass") << 4.5 << 4;
    QTest::newRow("the glass") << 18.0 << 18;
}

void GlassSurfaceTest::boxRadiusFollowsSigma()
{
    QFETCH(double, sigma);
    QFETCH(int, radius);
    QCOMPARE(BackdropBlur::boxRadius(sigma), radius);
}

void GlassSurfaceTest::uniformStaysUniform()
{
    QImage image(37, 23, QImage::Format_ARGB32_Premultiplied);
    const QRgb colour = qRgba(30, 120, 200, 255);
    image.fill(colour);
    BackdropBlur::boxBlur(image, 5);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), colour);
}

void GlassSurfaceTest::aPointSpreadsEvenly()
{
    QImage image(41, 41, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(0, 0, 0, 255));
    // Enough light that rounding does not swallow it: a 5 × 5 white square.
    for (int y = 18; y <= 22; ++y)
        for (int x = 18; x <= 22; ++x)
            image.setPixel(x, y, qRgba(255, 255, 255, 255));
    BackdropBlur::boxBlur(image, 2);
    const int centre = qRed(image.pixel(20, 20));
    QVERIFY(centre < 255 && centre > 0);
    for (int d = 1; d <= 8; ++d) {
        QCOMPARE(qRed(image.pixel(20 - d, 20)), qRed(image.pixel(20 + d, 20)));
        QCOMPARE(qRed(image.pixel(20, 20 - d)), qRed(image.pixel(20, 20 + d)));
        // Across and down alike, but for the rounding of the pass order.
        QVERIFY(std::abs(qRed(image.pixel(20 + d, 20)) - qRed(image.pixel(20, 20 + d))) <= 1);
        QVERIFY(qRed(image.pixel(20 + d, 20)) <= qRed(image.pixel(20 + d - 1, 20)));
    }
    // Three passes of radius 2 reach 6 beyond the square, no further.
    QVERIFY(qRed(image.pixel(22 + 6, 20)) > 0);
    QCOMPARE(qRed(image.pixel(22 + 7, 20)), 0);
    // The light is moved, not made or lost (within rounding).
    long total = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            total += qRed(image.pixel(x, y));
    QVERIFY2(std::abs(total - 25L * 255) <= 25L * 255 / 20, qPrintable(QString::number(total)));
}

void GlassSurfaceTest::blurMatchesThePlainMeans_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("radius");
    QTest::newRow("small radius") << QSize(37, 23) << 2;
    QTest::newRow("the glass's radius") << QSize(60, 19) << 4;
    QTest::newRow("radius wider than the picture") << QSize(7, 5) << 9;
    QTest::newRow("one pixel") << QSize(1, 1) << 3;
}

void GlassSurfaceTest::blurMatchesThePlainMeans()
{
    QFETCH(QSize, size);
    QFETCH(int, radius);
    // Premultiplied pixels of every kind, the same ones in every run.
    QRandomGenerator random(size.width() * 131 + radius);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = random.bounded(256);
            row[x] = qRgba(random.bounded(alpha + 1), random.bounded(alpha + 1), random.bounded(alpha + 1), alpha);
        }
    }
    const QImage expected = plainBoxBlur(image, radius);
    BackdropBlur::boxBlur(image, radius);
    for (int y = 0; y < size.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const auto *wanted = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < size.width(); ++x)
            QCOMPARE(row[x], wanted[x]);
    }
}

void GlassSurfaceTest::backdropIsTheAncestorsOwnPainting()
{
    Scene scene(false);
    QCOMPARE(BackdropBlur::sourceOf(scene.surface), &scene.backdrop);
    const BackdropBlur::Result behind = scene.surface->blur().backdrop(scene.surface);
    QVERIFY(!behind.image.isNull());
    // 3 sigma more on every side, where the backdrop has any.
    QCOMPARE(behind.area, QRect(-54, -54, 120 + 108, 40 + 108));
    // Black all over: neither the surface's white fill nor its text is in it.
    for (int y = 0; y < behind.image.height(); ++y)
        for (int x = 0; x < behind.image.width(); ++x)
            QCOMPARE(grey(behind.image, x, y), 0);
}

void GlassSurfaceTest::backdropIsBlurredAcrossAnEdge()
{
    Scene scene(true);
    const BackdropBlur::Result behind = scene.surface->blur().backdrop(scene.surface);
    const QImage &image = behind.image;
    const int row = image.height() / 2;
    // The backdrop's edge (x = 200) lies in the middle of the surface; the
    // picture is smaller than the area by the same factor across and down.
    const double scale = double(image.width()) / behind.area.width();
    const int edge = int((200 - 140 - behind.area.x()) * scale);
    const int left = grey(image, edge - 2, row);
    const int right = grey(image, edge + 1, row);
    QVERIFY2(left > 10 && left < 245 && right > 10 && right < 245,
             qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
    QVERIFY(left < right);
    // Far from the edge the halves keep their colours.
    QCOMPARE(grey(image, 0, row), 0);
    QCOMPARE(grey(image, image.width() - 1, row), 255);
}

void GlassSurfaceTest::backdropIsKeptUntilSomethingChanges()
{
    Scene scene(false);
    BackdropBlur &blur = scene.surface->blur();
    scene.paintSurface();
    QCOMPARE(blur.renderCount(), 1);
    scene.paintSurface();
    scene.paintSurface();
    QCOMPARE(blur.renderCount(), 1);

    // Moved over another part of the backdrop: taken again.
    scene.surface->move(150, 120);
    scene.paintSurface();
    QCOMPARE(blur.renderCount(), 2);
    // So after the backdrop's size changes.
    scene.backdrop.resize(420, 300);
    scene.paintSurface();
    QCOMPARE(blur.renderCount(), 3);
    // And after a change of theme.
    emit activeTheme().changed();
    scene.paintSurface();
    QCOMPARE(blur.renderCount(), 4);
    scene.paintSurface();
    QCOMPARE(blur.renderCount(), 4);
}

// A backdrop that paints its picture itself gives the surfaces, wherever they
// lie, the very pixels that rendering the widget gives.
void GlassSurfaceTest::ownPaintingIsTheRenderedPicture()
{
    Scene rendered(true);
    SceneOver<OwnBackdrop> painted(true);
    for (const QPoint at : {QPoint(140, 120), QPoint(0, 0), QPoint(301, 263), QPoint(77, 131)}) {
        rendered.surface->move(at);
        painted.surface->move(at);
        const BackdropBlur::Result expected = rendered.surface->blur().backdrop(rendered.surface);
        const BackdropBlur::Result own = painted.surface->blur().backdrop(painted.surface);
        QCOMPARE(own.area, expected.area);
        QCOMPARE(own.image, expected.image);
    }
    QVERIFY(painted.backdrop.paints <= 1);
}

QTEST_MAIN(GlassSurfaceTest)
#include "glass_surface_test.moc"
