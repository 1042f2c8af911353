#pragma once

#include <QGraphicsEffect>

// Draws a widget faded, shifted down and scaled about its centre, for
// entrances and the opening of dialogs. Qt's opacity effect alone cannot move
// or scale. At rest (opaque, unmoved, full size) it draws the widget as is.
class MotionEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    using QGraphicsEffect::QGraphicsEffect;

    void setFrame(double opacity, double shiftDown, double scale);
    double opacity() const { return m_opacity; }
    double shiftDown() const { return m_shiftDown; }
    double scale() const { return m_scale; }

    QRectF boundingRectFor(const QRectF &sourceRect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    double m_opacity = 1;
    double m_shiftDown = 0;
    double m_scale = 1;
};
