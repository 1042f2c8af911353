/*
 * Renders SVG resources to pixmaps at the size asked for and keeps the latest result of each kind.
 * A request finds the file's renderer, builds a key from everything that affects the pixels, and
 * paints again only when that key differs from the one in its slot. The renderers and slots are
 * shared without a lock, so they belong to the GUI thread; renderSignInBackground() uses neither
 * and can run on a worker.
 */
#include "features/auth/presentation/auth_pictures.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <map>
#include <memory>

namespace auth_pictures {

namespace {

const QString backgroundPath = QStringLiteral(":/orbalend/images/auth-background.svg");

// One renderer per file for the whole run: parsing is the slow part.
QSvgRenderer &renderer(const QString &path)
{
    static std::map<QString, std::unique_ptr<QSvgRenderer>> renderers;
    // operator[] adds an empty entry for a new path, filled just below. A file that fails to load
    // is kept too, so callers check isValid() each time.
    std::unique_ptr<QSvgRenderer> &slot = renderers[path];
    if (!slot)
        slot = std::make_unique<QSvgRenderer>(path);
    return *slot;
}

// Into an image, which a worker thread may paint too; the same pixels as a
// pixmap of the raster back end.
QImage renderImage(QSvgRenderer &svg, QSize logical, double devicePixelRatio, const QRectF &target)
{
    // Rounded up so that the last partial pixel is not cut off: 101 logical pixels at a ratio of
    // 1.5 give 151.5, hence 152.
    const QSize pixels(int(std::ceil(logical.width() * devicePixelRatio)),
                       int(std::ceil(logical.height() * devicePixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content, and the drawing may not cover all of it.
    image.fill(Qt::transparent);
    // Set before the painter is created, so that `target` is read in logical pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    svg.render(&painter, target);
    return image;
}

QPixmap render(QSvgRenderer &svg, QSize logical, double devicePixelRatio, const QRectF &target)
{
    return QPixmap::fromImage(renderImage(svg, logical, devicePixelRatio, target));
}

struct CachedPicture
{
    QString key;
    QPixmap pixmap;
};

// One kept picture per layout and theme; let go before the application ends,
// as pixmaps must be.
CachedPicture &keptPicture(int slot)
{
    // Slots 0 and 1 hold the background anchored left and centred; 2 and 3 hold the light and dark
    // wordmarks.
    static CachedPicture kept[4];
    // The initializer of a static runs once, so the clean-up routine is registered a single time,
    // at the first use of a slot.
    static const bool releasing = [] {
        qAddPostRoutine([] {
            for (CachedPicture &picture : kept)
                picture = {};
        });
        return true;
    }();
    Q_UNUSED(releasing);
    return kept[slot];
}

QString cacheKey(const QString &path, QSizeF size, double devicePixelRatio, int variant)
{
    return QStringLiteral("%1|%2x%3|%4|%5")
        .arg(path)
        .arg(size.width())
        .arg(size.height())
        .arg(devicePixelRatio)
        .arg(variant);
}

} // namespace

QRectF coverRect(QSizeF picture, QSizeF box, Anchor anchor)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    // The scaled picture fills the box on one side and may overflow on the other: 200 × 100 in a
    // 300 × 300 box becomes 600 × 300, placed at x = -150 when centred or 0 when anchored left.
    const QSizeF scaled = picture.scaled(box, Qt::KeepAspectRatioByExpanding);
    const double left = anchor == Anchor::Left ? 0 : (box.width() - scaled.width()) / 2;
    return {QPointF(left, (box.height() - scaled.height()) / 2), scaled};
}

QPixmap signInBackground(QSize size, double devicePixelRatio, Anchor anchor)
{
    QSvgRenderer &svg = renderer(backgroundPath);
    if (!svg.isValid() || size.isEmpty())
        return {};
    // The two layouts ask for two sizes: keep one of each anchor.
    CachedPicture &slot = keptPicture(anchor == Anchor::Left ? 0 : 1);
    const QString key = cacheKey(backgroundPath, size, devicePixelRatio, int(anchor));
    if (slot.key != key) {
        const QRectF target = coverRect(svg.defaultSize(), size, anchor);
        slot = {key, render(svg, size, devicePixelRatio, target)};
    }
    return slot.pixmap;
}

QImage renderSignInBackground(QSize size, double devicePixelRatio, Anchor anchor)
{
    // A renderer of its own: renderers are not shared across threads.
    QSvgRenderer svg(backgroundPath);
    if (!svg.isValid() || size.isEmpty())
        return {};
    return renderImage(svg, size, devicePixelRatio, coverRect(svg.defaultSize(), size, anchor));
}

QPixmap makerWordmark(bool dark, double height, double devicePixelRatio)
{
    const QString path = dark ? QStringLiteral(":/orbalend/images/tovira-wordmark-dark.svg")
                              : QStringLiteral(":/orbalend/images/tovira-wordmark.svg");
    QSvgRenderer &svg = renderer(path);
    if (!svg.isValid() || height <= 0)
        return {};
    const QSizeF natural = svg.defaultSize();
    // The width follows the file's proportions: a 300 × 60 drawing shown 20 high is 100 wide.
    const QSizeF shown(natural.width() * height / natural.height(), height);
    CachedPicture &slot = keptPicture(dark ? 3 : 2);
    // The path already tells dark from light, so the variant stays 0.
    const QString key = cacheKey(path, shown, devicePixelRatio, 0);
    if (slot.key != key) {
        // The canvas takes whole pixels while the drawing keeps its exact size: a width of 70.4 is
        // drawn as such on a canvas 71 wide.
        const QSize logical(int(std::ceil(shown.width())), int(std::ceil(shown.height())));
        slot = {key, render(svg, logical, devicePixelRatio, QRectF(QPointF(0, 0), shown))};
    }
    return slot.pixmap;
}

} // namespace auth_pictures
