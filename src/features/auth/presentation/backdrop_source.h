#pragma once

class QPainter;

// A backdrop of frosted surfaces that paints its own picture on request.
// Without it the picture is taken with QWidget::render, which first sends
// every pending move and resize to the backdrop's whole subtree, laying out
// widgets that are hidden or painted already, for each surface in turn.
class BackdropSource
{
public:
    virtual ~BackdropSource() = default;

    // Paints what the backdrop's own paint event paints (its children left
    // out), in its coordinates.
    virtual void paintBackdrop(QPainter &painter) = 0;
};
