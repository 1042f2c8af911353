/*
 * Works out where a floating label stands on its way between rest and floated, and the room it
 * needs above the box. The functions keep no state: a result follows from the arguments alone.
 */
#include "core/widgets/floating_label_geometry.h"

#include <QtGlobal>
#include <cmath>

namespace floating_label {

Placement place(const Frame &frame, qreal progress)
{
    const qreal t = qBound<qreal>(0, progress, 1);
    const qreal scale = 1 + (floatedScale - 1) * t;
    const qreal height = frame.restingHeight * scale;
    const QPointF resting(frame.box.left() + frame.restingLeft,
                          frame.box.center().y() - frame.restingHeight / 2);
    // With the box's top at 20 and a resting height of 20, the floated label is 15 high and starts
    // at 20 - 2 - 15 = 3, inside the 17 pixels that roomAbove() returns.
    const QPointF floated(frame.box.left() + floatedInset,
                          frame.box.top() - floatedGap - frame.restingHeight * floatedScale);
    const QPointF topLeft = resting + (floated - resting) * t;
    // The width the label may take: at rest up to a suffix icon, floated up
    // to the box's right inset.
    const qreal right = frame.box.right() - (frame.restingRight + (floatedInset - frame.restingRight) * t);
    return Placement{QRectF(topLeft, QSizeF(qMax<qreal>(0, right - topLeft.x()), height)), scale};
}

int roomAbove(qreal restingHeight)
{
    return int(std::ceil(qMax<qreal>(0, restingHeight * floatedScale + floatedGap)));
}

bool floats(bool hasHint, bool hasFocus, bool hasValue)
{
    return hasHint || hasFocus || hasValue;
}

} // namespace floating_label
