/*
 * Mixes, scales and paints the outline of a text field. The three functions that derive a border
 * return a new value and leave their operands as they were.
 */
#include "app/theme/field_border.h"

#include "app/theme/color_rules.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

FieldBorder FieldBorder::lerp(const FieldBorder &from, const FieldBorder &to, double t)
{
    FieldBorder mixed;
    mixed.radius = from.radius + (to.radius - from.radius) * t;
    mixed.side.color = lerpColor(from.side.color, to.side.color, t);
    // A t outside 0..1 extrapolates, so the width is kept from going negative; the gap padding is
    // not mixed but taken from the target at once.
    mixed.side.width = std::max(0.0, from.side.width + (to.side.width - from.side.width) * t);
    mixed.gapPadding = to.gapPadding;
    return mixed;
}

FieldBorder FieldBorder::scaled(double factor) const
{
    FieldBorder result = *this;
    result.radius = radius * factor;
    result.side.width = side.width * factor;
    return result;
}

FieldBorder FieldBorder::copyWith(std::optional<BorderLine> newSide) const
{
    FieldBorder result = *this;
    if (newSide)
        result.side = *newSide;
    return result;
}

void FieldBorder::paint(QPainter &painter, const QRectF &rect) const
{
    if (side.width <= 0 || side.color.alpha() == 0)
        return;
    const double half = side.width / 2.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(side.color, side.width));
    // The pen straddles its path, so the path moves in by half the width: width 2 and radius 10
    // give an inset of 1 and a path radius of 9.
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), std::max(0.0, radius - half),
                            std::max(0.0, radius - half));
    painter.restore();
}
