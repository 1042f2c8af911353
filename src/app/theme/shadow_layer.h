#pragma once

#include <QColor>
#include <QList>
#include <QPointF>

// One layer of a soft shadow: the shape moved by `offset`, blurred by `blur`
// logical pixels (the blur radius of a CSS box shadow) and filled with `color`.
struct ShadowLayer
{
    QPointF offset;
    double blur = 0;
    QColor color;

    friend bool operator==(const ShadowLayer &, const ShadowLayer &) = default;
};

// Layers are painted in order, the first one lowest.
using ShadowLayers = QList<ShadowLayer>;
