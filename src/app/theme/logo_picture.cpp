/*
 * Decides what a logo or watermark shows and paints the result. The choice falls through in order:
 * the watermark's source, the logo's source, the default logo, then the mark. An unreadable
 * institution picture ends that chain early with an empty logo. Resolving and painting are
 * separate, so one resolved picture can be painted repeatedly.
 */
#include "app/theme/logo_picture.h"

#include "app/theme/brand_image.h"
#include "app/theme/brand_logo_source.h"
#include "app/theme/default_logo.h"

#include <QPainter>

LogoPicture defaultLogoPicture(double size, double devicePixelRatio)
{
    QImage image = defaultLogoImage(QSizeF(size, size), devicePixelRatio);
    if (image.isNull())
        return {LogoPicture::Kind::mark, {}};
    return {LogoPicture::Kind::defaultLogo, std::move(image)};
}

std::optional<LogoPicture> sourcePicture(const std::optional<QString> &source)
{
    if (!source || source->isEmpty())
        return std::nullopt;
    BrandPicture picture = brandImage(*source);
    switch (picture.kind) {
    case BrandPicture::Kind::picture: return LogoPicture{LogoPicture::Kind::brandPicture, std::move(picture.image)};
    // Unreadable counts as an answer: returning none here would let the callers put the default
    // logo in place of the institution's.
    case BrandPicture::Kind::unreadable: return LogoPicture{LogoPicture::Kind::nothing, {}};
    case BrandPicture::Kind::none: break;
    }
    return std::nullopt;
}

LogoPicture resolveLogoPicture(const BrandVisuals &visuals, double size, bool dark, double devicePixelRatio)
{
    if (std::optional<LogoPicture> picture = sourcePicture(brandLogoSource(visuals, size, dark)))
        return std::move(*picture);
    return defaultLogoPicture(size, devicePixelRatio);
}

LogoPicture resolveWatermarkPicture(const BrandVisuals &visuals, bool dark, double devicePixelRatio)
{
    // Only an empty optional moves on to the logo; a result of kind nothing is returned as it is
    // and leaves the watermark blank.
    if (std::optional<LogoPicture> picture = sourcePicture(watermarkSource(visuals)))
        return std::move(*picture);
    return resolveLogoPicture(visuals, visuals.watermarkSize, dark, devicePixelRatio);
}

void paintLogoPicture(QPainter &painter, const QRectF &box, const LogoPicture &picture,
                      void (*paintMark)(QPainter &, const QRectF &))
{
    switch (picture.kind) {
    case LogoPicture::Kind::nothing:
        return;
    case LogoPicture::Kind::mark:
        // Without a callback the box is left untouched.
        if (paintMark)
            paintMark(painter, box);
        return;
    case LogoPicture::Kind::brandPicture:
    case LogoPicture::Kind::defaultLogo: {
        // The size in logical pixels: 400×200 pixels at a ratio of 2 count as 200×100.
        const QSizeF natural = QSizeF(picture.image.size()) / picture.image.devicePixelRatio();
        QSizeF shown = natural;
        // In a 100×100 box, a 200×100 institution picture shrinks to 100×50 and a 40×20 one stays
        // as it is, while a 40×20 default logo grows to 100×50.
        if (picture.kind == LogoPicture::Kind::defaultLogo
            || natural.width() > box.width() || natural.height() > box.height())
            shown.scale(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2,
                            shown.width(), shown.height());
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture.image);
        painter.restore();
        return;
    }
    }
}
