#pragma once

#include "app/theme/shadow_layer.h"

#include <QImage>
#include <QPainterPath>

class QPainter;

// Soft shadows under any shape, which QPainter cannot blur by itself: each
// layer is the shape filled in its colour, moved by its offset and blurred by
// three box passes (close to a Gaussian), on a reduced image when the blur is
// wide. Each finished layer is kept by shape geometry, blur, colour and device
// pixel ratio, so a repaint (or another card of the same shape) costs one blit.
namespace ShadowPainter {

// How far the layers reach beyond the shape on each side.
QMarginsF extent(const ShadowLayers &layers);

void paint(QPainter &painter, const QPainterPath &shape, const ShadowLayers &layers);

// Begins blurring the layers of `shape` for a device of `devicePixelRatio` on
// a worker thread, for a widget that knows its shape before it paints: the
// next paint() of the same shape and layers takes them (waiting if need be).
void prepare(const QPainterPath &shape, const ShadowLayers &layers, double devicePixelRatio);

// The blurred alpha of `shape` (which must start at the origin) grown by
// `blur` on each side: one layer, without offset or colour.
QImage blurredMask(const QPainterPath &shape, double blur, double devicePixelRatio);

// Blurs the alpha channel of an ARGB32 premultiplied image in place.
void boxBlurAlpha(QImage &image, int radius);

} // namespace ShadowPainter
