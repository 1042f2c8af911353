#pragma once

#include "app/brand/brand_visuals.h"

#include <QImage>
#include <QRectF>

class QPainter;

// What a logo of a given size shows, resolved once and painted many times.
struct LogoPicture
{
    enum class Kind {
        brandPicture,   // the institution's picture
        nothing,        // its picture could not be read: the logo stays empty
        defaultLogo,    // the application's own logo
        mark,           // the monogram, when even the own logo cannot be read
    };
    Kind kind = Kind::defaultLogo;
    QImage image;   // for brandPicture and defaultLogo
};

// The logo for `visuals` at `size` in the given brightness: the institution's
// favicon, alternate logo or logo as brandLogoSource() chooses; the default
// logo when none is set or the source gives no picture.
LogoPicture resolveLogoPicture(const BrandVisuals &visuals, double size, bool dark, double devicePixelRatio = 1.0);

// The watermark's picture at `watermarkSize`: the watermark image or else the
// logo; when neither gives a picture, the logo of that size.
LogoPicture resolveWatermarkPicture(const BrandVisuals &visuals, bool dark, double devicePixelRatio = 1.0);

// The picture of one source text, or none when it is unset, empty or gives no
// picture at all (invalid Base64, missing file).
std::optional<LogoPicture> sourcePicture(const std::optional<QString> &source);

// The application's own logo at `size`, or the monogram when it cannot be read.
LogoPicture defaultLogoPicture(double size, double devicePixelRatio = 1.0);

// Paints `picture` centred in `box`. Institution pictures shrink to fit and
// never grow; the default logo fills the box keeping its proportions. The
// monogram is painted by `paintMark`.
void paintLogoPicture(QPainter &painter, const QRectF &box, const LogoPicture &picture,
                      void (*paintMark)(QPainter &, const QRectF &));
