#include "features/auth/presentation/backdrop_blur.h"

#include "features/auth/presentation/backdrop_source.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The blur runs on a picture this many times smaller: a wide blur hides the
// lost detail, and it costs a sixteenth.
constexpr int shrink = 4;

// The rounded mean of a window's sum, looked up: a pass takes four per pixel.
std::vector<uchar> roundedMeans(int window)
{
    std::vector<uchar> means(std::size_t(255 * window + 1));
    for (std::size_t sum = 0; sum < means.size(); ++sum)
        means[sum] = uchar((int(sum) + window / 2) / window);
    return means;
}

// One box pass along a line of `count` pixels `stride` apart; beyond the
// ends the end pixels repeat. `scratch` holds the line between `radius`
// copies of its first pixel and `radius` + 1 of its last, so the running sum
// needs no bounds checks.
void blurLine(QRgb *first, int count, int stride, int radius, const std::vector<uchar> &means,
              std::vector<QRgb> &scratch)
{
    scratch.resize(std::size_t(count + 2 * radius + 1));
    QRgb *padded = scratch.data();
    const QRgb head = first[0];
    const QRgb tail = first[(count - 1) * stride];
    for (int i = 0; i < radius; ++i)
        padded[i] = head;
    for (int i = 0; i < count; ++i)
        padded[radius + i] = first[i * stride];
    for (int i = radius + count; i < count + 2 * radius + 1; ++i)
        padded[i] = tail;
    int a = 0, r = 0, g = 0, b = 0;
    for (int i = 0; i <= 2 * radius; ++i) {
        const QRgb p = padded[i];
        a += qAlpha(p);
        r += qRed(p);
        g += qGreen(p);
        b += qBlue(p);
    }
    for (int i = 0; i < count; ++i) {
        first[i * stride] = qRgba(means[r], means[g], means[b], means[a]);
        const QRgb out = padded[i];
        const QRgb in = padded[i + 2 * radius + 1];
        a += qAlpha(in) - qAlpha(out);
        r += qRed(in) - qRed(out);
        g += qGreen(in) - qGreen(out);
        b += qBlue(in) - qBlue(out);
    }
}

} // namespace

BackdropBlur::BackdropBlur(double sigma) : m_sigma(sigma) {}

QWidget *BackdropBlur::sourceOf(QWidget *surface)
{
    for (QWidget *ancestor = surface->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (ancestor->property("glassBackdrop").toBool())
            return ancestor;
    }
    return surface->parentWidget();
}

int BackdropBlur::boxRadius(double sigma)
{
    if (sigma <= 0)
        return 0;
    // Three boxes of width w have the variance of a Gaussian of sigma when
    // w = sqrt(4 sigma² + 1).
    const double width = std::sqrt(4 * sigma * sigma + 1);
    return std::max(0, int(std::lround((width - 1) / 2)));
}

void BackdropBlur::boxBlur(QImage &image, int radius)
{
    if (radius <= 0 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    const int stride = int(image.bytesPerLine() / sizeof(QRgb));
    auto *pixels = reinterpret_cast<QRgb *>(image.bits());
    const std::vector<uchar> means = roundedMeans(2 * radius + 1);
    std::vector<QRgb> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            blurLine(pixels + y * stride, width, 1, radius, means, scratch);
        for (int x = 0; x < width; ++x)
            blurLine(pixels + x, height, stride, radius, means, scratch);
    }
}

void BackdropBlur::invalidate()
{
    m_key.clear();
    m_cached = {};
}

BackdropBlur::Result BackdropBlur::backdrop(QWidget *surface)
{
    QWidget *source = sourceOf(surface);
    if (!source || surface->size().isEmpty())
        return {};
    // The blur gathers from 3 sigma around the surface: take that much more
    // of the backdrop, where there is any.
    const int reach = int(std::ceil(3 * m_sigma));
    const QRect underneath(surface->mapTo(source, QPoint(0, 0)), surface->size());
    const QRect area = underneath.adjusted(-reach, -reach, reach, reach) & source->rect();
    const double ratio = surface->devicePixelRatioF();
    const QString key = QStringLiteral("%1,%2,%3x%4|%5x%6|%7")
                            .arg(area.x())
                            .arg(area.y())
                            .arg(area.width())
                            .arg(area.height())
                            .arg(source->width())
                            .arg(source->height())
                            .arg(ratio);
    if (key != m_key) {
        ++m_renders;
        QImage picture(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        // The backdrop's own painting only: neither this surface nor its siblings.
        if (auto *own = dynamic_cast<BackdropSource *>(source)) {
            QPainter painter(&picture);
            painter.translate(-area.topLeft());
            own->paintBackdrop(painter);
        } else {
            source->render(&picture, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
        }
        const QSize small(std::max(1, picture.width() / shrink), std::max(1, picture.height() / shrink));
        QImage blurred = picture.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        boxBlur(blurred, boxRadius(m_sigma * ratio / shrink));
        m_key = key;
        m_cached = {blurred, area.translated(-underneath.topLeft())};
    }
    return m_cached;
}

void BackdropBlur::paint(QPainter &painter, QWidget *surface, const QPainterPath &shape)
{
    const Result behind = backdrop(surface);
    if (behind.image.isNull())
        return;
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(behind.area), behind.image);
    painter.restore();
}
