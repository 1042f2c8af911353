#pragma once

#include <QPainterPath>
#include <QRectF>

// The outline of a rectangle with continuous ("squircle") corners: each corner
// is a quadrant of a superellipse, so the curvature grows smoothly out of the
// straight edge instead of jumping as with a circular arc. A corner of radius r
// spreads over up to 1.5·r of each edge, which looks about as round as a
// circular corner of radius r; on a small rectangle the corners shrink to fit.
QPainterPath continuousRectPath(const QRectF &rect, double radius);

// How far a corner of `radius` reaches along each edge of `rect`.
double continuousCornerExtent(const QRectF &rect, double radius);
