#pragma once

#include <QPointF>
#include <QRectF>

// Where the label of a text field stands. At rest it sits inside the input
// box where the text would start, vertically centred, at full size; floated
// it shrinks to three quarters and moves up to the start of the box, resting
// on the box's top edge just clear of the border (a focused border, 2 wide
// and in the brand colour, would otherwise run through the text). A progress
// between 0 (resting) and 1 (floated) mixes the two linearly; the caller
// eases it.
namespace floating_label {

inline constexpr qreal floatedScale = 0.75;
// Distance of the floated label from the box's left edge: the text inset.
inline constexpr qreal floatedInset = 14;
// Space between the floated label and the box's top edge.
inline constexpr qreal floatedGap = 2;

struct Frame
{
    QRectF box;               // the input's rectangle, in the field's coordinates
    qreal restingLeft = 14;   // where the text starts inside the box (after a prefix icon)
    qreal restingRight = 14;  // room kept clear at the box's right end (before a suffix icon)
    qreal restingHeight = 0;  // the label's line height at its resting size
};

struct Placement
{
    QRectF rect;   // the label's line box at the placement's scale
    qreal scale = 1;
};

Placement place(const Frame &frame, qreal progress);

// The room above the box that the floated label takes, rounded up to whole
// pixels.
int roomAbove(qreal restingHeight);

// Whether the label floats: while a hint shows, while the input has the
// focus and while it holds a value.
bool floats(bool hasHint, bool hasFocus, bool hasValue);

} // namespace floating_label
