#pragma once

#include "app/theme/shadow_layer.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <optional>

class QPainter;

// A line along the edge of a shape.
struct BorderLine
{
    QColor color;
    double width = 1;

    friend bool operator==(const BorderLine &, const BorderLine &) = default;
};

// A rectangle with continuous corners of one radius and an optional border:
// the shape of cards, dialogs, pop-ups and buttons.
struct ContinuousShape
{
    double radius = 0;
    std::optional<BorderLine> border;

    QPainterPath path(const QRectF &rect) const;
    // Fills the shape with `fill` and strokes its border inside `rect`.
    void paint(QPainter &painter, const QRectF &rect, const QColor &fill) const;

    friend bool operator==(const ContinuousShape &, const ContinuousShape &) = default;
};

namespace FluentTokens {

ContinuousShape shape(double radius, std::optional<BorderLine> border = std::nullopt);
// The lift of cards, dialogs and pop-ups in the given brightness.
ShadowLayers elevation(bool dark);

} // namespace FluentTokens
