#include "app/theme/shadow_painter.h"

#include <QCache>
#include <QHashFunctions>
#include <QPixmap>
#include <QPainter>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <vector>

namespace ShadowPainter {

namespace {

// The blur radius of a CSS box shadow corresponds to a Gaussian of this sigma.
double sigmaForBlur(double blur)
{
    return blur > 0 ? blur * 0.57735 + 0.5 : 0;
}

void blurLine(uchar *line, int count, int stride, int radius, std::vector<int> &scratch)
{
    scratch.assign(std::size_t(count), 0);
    for (int index = 0; index < count; ++index)
        scratch[std::size_t(index)] = line[index * stride];
    const int window = 2 * radius + 1;
    int sum = 0;
    for (int offset = -radius; offset <= radius; ++offset)
        sum += scratch[std::size_t(std::clamp(offset, 0, count - 1))];
    for (int index = 0; index < count; ++index) {
        line[index * stride] = uchar(sum / window);
        const int leaving = std::clamp(index - radius, 0, count - 1);
        const int entering = std::clamp(index + radius + 1, 0, count - 1);
        sum += scratch[std::size_t(entering)] - scratch[std::size_t(leaving)];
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

QCache<QString, QImage> &maskCache()
{
    static QCache<QString, QImage> cache(64);
    return cache;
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
    std::vector<int> scratch;
    const int width = image.width();
    const int height = image.height();
    // ARGB32 premultiplied: alpha is the highest byte of each pixel word.
    const int alphaByte = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;
    for (int pass = 0; pass < 3; ++pass) {
        for (int row = 0; row < height; ++row)
            blurLine(image.scanLine(row) + alphaByte, width, 4, radius, scratch);
        for (int column = 0; column < width; ++column)
            blurLine(image.bits() + column * 4 + alphaByte, height, int(image.bytesPerLine()), radius, scratch);
    }
    // Keep the colour channels consistent with the new alpha (black, premultiplied).
    for (int row = 0; row < height; ++row) {
        auto *pixels = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (int column = 0; column < width; ++column)
            pixels[column] = qRgba(0, 0, 0, qAlpha(pixels[column]));
    }
}

QImage blurredMask(const QPainterPath &shape, double blur, double devicePixelRatio)
{
    const QString key = shapeKey(shape, blur, devicePixelRatio);
    if (QImage *cached = maskCache().object(key))
        return *cached;

    const QRectF bounds = shape.boundingRect();
    const QSize pixels((bounds.size() + QSizeF(2 * blur, 2 * blur)).toSize() * devicePixelRatio
                       + QSize(2, 2));
    const double sigma = sigmaForBlur(blur) * devicePixelRatio;
    // A wide blur leaves no detail finer than a few pixels: it is computed on
    // a smaller image and scaled up, which costs a fraction of the full size.
    const int step = std::clamp(int(sigma / 4), 1, 8);
    const QSize reduced((pixels.width() + step - 1) / step, (pixels.height() + step - 1) / step);
    QImage mask(reduced, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio / step, devicePixelRatio / step);
        painter.translate(blur - bounds.left(), blur - bounds.top());
        painter.fillPath(shape, Qt::black);
    }
    boxBlurAlpha(mask, boxRadiusFor(sigma / step));
    if (step > 1)
        mask = mask.scaled(reduced * step, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .copy(QRect(QPoint(0, 0), pixels));
    mask.setDevicePixelRatio(devicePixelRatio);
    maskCache().insert(key, new QImage(mask));
    return mask;
}

void paint(QPainter &painter, const QPainterPath &shape, const ShadowLayers &layers)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF bounds = shape.boundingRect();
    const QPainterPath origin = shape.translated(-bounds.topLeft());
    for (const ShadowLayer &layer : layers) {
        if (layer.color.alpha() == 0)
            continue;
        const QString key = shapeKey(origin, layer.blur, ratio) + u'/' + QString::number(layer.color.rgba64(), 16);
        QPixmap tinted;
        if (const QPixmap *cached = layerCache().object(key)) {
            tinted = *cached;
        } else {
            QImage image = blurredMask(origin, layer.blur, ratio);
            {
                QPainter tint(&image);
                tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
                tint.fillRect(QRectF(QPointF(0, 0), QSizeF(image.size()) / ratio), layer.color);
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
