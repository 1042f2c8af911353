#include "app/theme/shadow_painter.h"

#include <QCache>
#include <QHashFunctions>
#include <QPixmap>
#include <QPainter>
#include <QPaintDevice>
#include <QCoreApplication>
#include <algorithm>
#include <future>
#include <map>
#include <cmath>
#include <vector>

namespace ShadowPainter {

namespace {

// The blur radius of a CSS box shadow corresponds to a Gaussian of this sigma.
double sigmaForBlur(double blur)
{
    return blur > 0 ? blur * 0.57735 + 0.5 : 0;
}

// Division by the window as a multiplication (16-bit fixed point), which the
// compiler can vectorise; exact to within one step of alpha.
struct WindowAverage
{
    explicit WindowAverage(int window) : m_inverse((65536u + unsigned(window) / 2) / unsigned(window)) {}
    uchar operator()(unsigned sum) const { return uchar(std::min(255u, (sum * m_inverse + 32768u) >> 16)); }

private:
    unsigned m_inverse;
};

// One box pass along the rows of an alpha plane, edges clamped.
void blurRows(uchar *data, int width, int height, qsizetype stride, int radius, std::vector<uchar> &line)
{
    const WindowAverage average(2 * radius + 1);
    line.resize(std::size_t(width));
    for (int y = 0; y < height; ++y) {
        uchar *row = data + y * stride;
        std::copy(row, row + width, line.begin());
        int sum = 0;
        for (int offset = -radius; offset <= radius; ++offset)
            sum += line[std::size_t(std::clamp(offset, 0, width - 1))];
        for (int x = 0; x < width; ++x) {
            row[x] = average(unsigned(sum));
            sum += line[std::size_t(std::min(x + radius + 1, width - 1))] - line[std::size_t(std::max(x - radius, 0))];
        }
    }
}

// One box pass along the columns, walking the rows in memory order with a
// running sum per column.
void blurColumns(uchar *data, int width, int height, qsizetype stride, int radius, std::vector<uchar> &copy,
                 std::vector<unsigned> &sums)
{
    const WindowAverage average(2 * radius + 1);
    copy.assign(data, data + stride * height);
    const auto rowOf = [&copy, stride](int y) { return copy.data() + y * stride; };
    sums.assign(std::size_t(width), 0u);
    for (int offset = -radius; offset <= radius; ++offset) {
        const uchar *row = rowOf(std::clamp(offset, 0, height - 1));
        for (int x = 0; x < width; ++x)
            sums[std::size_t(x)] += row[x];
    }
    for (int y = 0; y < height; ++y) {
        uchar *out = data + y * stride;
        const uchar *entering = rowOf(std::min(y + radius + 1, height - 1));
        const uchar *leaving = rowOf(std::max(y - radius, 0));
        unsigned *sum = sums.data();
        for (int x = 0; x < width; ++x) {
            out[x] = average(sum[x]);
            sum[x] += unsigned(entering[x]) - unsigned(leaving[x]);
        }
    }
}

// Three box passes each way over an alpha plane (close to a Gaussian).
void blurPlane(QImage &alpha, int radius)
{
    if (radius <= 0 || alpha.isNull())
        return;
    std::vector<uchar> scratch;
    std::vector<unsigned> sums;
    for (int pass = 0; pass < 3; ++pass) {
        blurRows(alpha.bits(), alpha.width(), alpha.height(), alpha.bytesPerLine(), radius, scratch);
        blurColumns(alpha.bits(), alpha.width(), alpha.height(), alpha.bytesPerLine(), radius, scratch, sums);
    }
}

// The shape's geometry at 1/16 px: cards of one size but another corner
// radius, or a circle and a square, never share a shadow.
QString shapeKey(const QPainterPath &shape, double blur, double ratio)
{
    size_t seed = 0;
    for (int index = 0; index < shape.elementCount(); ++index) {
        const QPainterPath::Element element = shape.elementAt(index);
        seed = qHashMulti(seed, int(element.type), qRound(element.x * 16), qRound(element.y * 16));
    }
    const QRectF bounds = shape.boundingRect();
    return QStringLiteral("%1x%2/%3/%4/%5")
        .arg(bounds.width(), 0, 'f', 1)
        .arg(bounds.height(), 0, 'f', 1)
        .arg(seed, 0, 16)
        .arg(blur, 0, 'f', 1)
        .arg(ratio, 0, 'f', 2);
}

// Finished layers, tinted and ready to blit, by shape, blur, colour and
// device pixel ratio; the cost is in kilobytes.
QCache<QString, QPixmap> &layerCache()
{
    static QCache<QString, QPixmap> cache(48 * 1024);
    return cache;
}

int boxRadiusFor(double sigma)
{
    // Three box passes of this radius approximate a Gaussian of sigma.
    return int(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0));
}

} // namespace

QMarginsF extent(const ShadowLayers &layers)
{
    QMarginsF margins;
    for (const ShadowLayer &layer : layers) {
        const double reach = layer.blur;
        margins.setLeft(std::max(margins.left(), reach - layer.offset.x()));
        margins.setRight(std::max(margins.right(), reach + layer.offset.x()));
        margins.setTop(std::max(margins.top(), reach - layer.offset.y()));
        margins.setBottom(std::max(margins.bottom(), reach + layer.offset.y()));
    }
    return margins;
}

void boxBlurAlpha(QImage &image, int radius)
{
    if (radius <= 0 || image.isNull())
        return;
    if (image.format() == QImage::Format_Alpha8) {
        blurPlane(image, radius);
        return;
    }
    QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
    blurPlane(alpha, radius);
    // Black, premultiplied: the colour channels are zero whatever the alpha.
    for (int row = 0; row < image.height(); ++row) {
        auto *pixels = reinterpret_cast<QRgb *>(image.scanLine(row));
        const uchar *alphas = alpha.constScanLine(row);
        for (int column = 0; column < image.width(); ++column)
            pixels[column] = qRgba(0, 0, 0, alphas[column]);
    }
}

namespace {

// The blurred alpha of `shape` at 1/step of the device pixels: a wide blur
// leaves no detail finer than a few pixels, so it is computed on a smaller
// image, which costs a fraction of the full size, and scaled up when drawn.
struct ReducedMask
{
    QImage image;
    int step = 1;
    QSize pixels;
};

ReducedMask reducedMask(const QPainterPath &shape, double blur, double devicePixelRatio)
{
    const QRectF bounds = shape.boundingRect();
    ReducedMask mask;
    mask.pixels = (bounds.size() + QSizeF(2 * blur, 2 * blur)).toSize() * devicePixelRatio + QSize(2, 2);
    const double sigma = sigmaForBlur(blur) * devicePixelRatio;
    mask.step = std::clamp(int(sigma / 4), 1, 8);
    const QSize reduced((mask.pixels.width() + mask.step - 1) / mask.step,
                        (mask.pixels.height() + mask.step - 1) / mask.step);
    mask.image = QImage(reduced, QImage::Format_Alpha8);
    mask.image.fill(0);
    {
        QPainter painter(&mask.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio / mask.step, devicePixelRatio / mask.step);
        painter.translate(blur - bounds.left(), blur - bounds.top());
        painter.fillPath(shape, Qt::black);
    }
    blurPlane(mask.image, boxRadiusFor(sigma / mask.step));
    return mask;
}

// `mask` tinted with `color` at full size, for a device of `devicePixelRatio`.
QImage tintedLayer(const ReducedMask &mask, const QColor &color, double devicePixelRatio)
{
    QImage small(mask.image.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb rgb = color.rgb();
    const int colorAlpha = color.alpha();
    for (int row = 0; row < small.height(); ++row) {
        const uchar *alphas = mask.image.constScanLine(row);
        auto *pixels = reinterpret_cast<QRgb *>(small.scanLine(row));
        for (int column = 0; column < small.width(); ++column)
            pixels[column] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), alphas[column] * colorAlpha / 255));
    }
    if (mask.step == 1) {
        small.setDevicePixelRatio(devicePixelRatio);
        return small;
    }
    // Drawn in Source mode over all of it: no fill first.
    QImage full(mask.pixels, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&full);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRect(QPoint(0, 0), small.size() * mask.step), small);
    }
    full.setDevicePixelRatio(devicePixelRatio);
    return full;
}

const ReducedMask &cachedMask(const QString &key, const QPainterPath &shape, double blur, double devicePixelRatio)
{
    static QCache<QString, ReducedMask> cache(32);
    if (const ReducedMask *cached = cache.object(key))
        return *cached;
    auto *mask = new ReducedMask(reducedMask(shape, blur, devicePixelRatio));
    cache.insert(key, mask);
    return *mask;
}

} // namespace

QImage blurredMask(const QPainterPath &shape, double blur, double devicePixelRatio)
{
    const ReducedMask mask = cachedMask(shapeKey(shape, blur, devicePixelRatio), shape, blur, devicePixelRatio);
    return tintedLayer(mask, Qt::black, devicePixelRatio);
}

namespace {

// Layers being blurred on worker threads, by the key of layerCache(). Only
// the GUI thread reads or changes the map; the workers see their own copies.
std::map<QString, std::shared_future<QImage>> &pendingLayers()
{
    static std::map<QString, std::shared_future<QImage>> pending;
    static const bool waiting = [] {
        // Nothing may still paint after the application is gone.
        qAddPostRoutine([] {
            for (auto &[key, layer] : pendingLayers())
                layer.wait();
            pendingLayers().clear();
        });
        return true;
    }();
    Q_UNUSED(waiting);
    return pending;
}

QString layerKey(const QString &maskKey, const QColor &color)
{
    return maskKey + u'/' + QString::number(color.rgba64(), 16);
}

} // namespace

void prepare(const QPainterPath &shape, const ShadowLayers &layers, double devicePixelRatio)
{
    const QPainterPath origin = shape.translated(-shape.boundingRect().topLeft());
    for (const ShadowLayer &layer : layers) {
        if (layer.color.alpha() == 0)
            continue;
        const QString key = layerKey(shapeKey(origin, layer.blur, devicePixelRatio), layer.color);
        if (layerCache().contains(key) || pendingLayers().count(key))
            continue;
        pendingLayers()[key] = std::async(std::launch::async, [origin, layer, devicePixelRatio] {
                                   return tintedLayer(reducedMask(origin, layer.blur, devicePixelRatio),
                                                      layer.color, devicePixelRatio);
                               }).share();
    }
}

void paint(QPainter &painter, const QPainterPath &shape, const ShadowLayers &layers)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF bounds = shape.boundingRect();
    const QPainterPath origin = shape.translated(-bounds.topLeft());
    for (const ShadowLayer &layer : layers) {
        if (layer.color.alpha() == 0)
            continue;
        const QString maskKey = shapeKey(origin, layer.blur, ratio);
        const QString key = layerKey(maskKey, layer.color);
        QPixmap tinted;
        if (const QPixmap *cached = layerCache().object(key)) {
            tinted = *cached;
        } else {
            QImage image;
            const auto pending = pendingLayers().find(key);
            if (pending != pendingLayers().end()) {
                image = pending->second.get();
                pendingLayers().erase(pending);
            } else {
                image = tintedLayer(cachedMask(maskKey, origin, layer.blur, ratio), layer.color, ratio);
            }
            tinted = QPixmap::fromImage(std::move(image));
            // A layer larger than the whole cache is dropped by insert: painted once.
            const int kilobytes = std::max(1, int(qint64(tinted.width()) * tinted.height() * 4 / 1024));
            layerCache().insert(key, new QPixmap(tinted), kilobytes);
        }
        painter.drawPixmap(bounds.topLeft() + layer.offset - QPointF(layer.blur, layer.blur), tinted);
    }
}

} // namespace ShadowPainter
