#pragma once

#include <QGraphicsEffect>

// Draws a widget faded, shifted down and scaled about its centre, for
// entrance animations. Qt's opacity effect alone cannot move or scale.
class EntranceEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    using QGraphicsEffect::QGraphicsEffect;

    void setFrame(double opacity, double shiftDown, double scale);
    double opacity() const { return m_opacity; }

    QRectF boundingRectFor(const QRectF &sourceRect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    double m_opacity = 1;
    double m_shiftDown = 0;
    double m_scale = 1;
};
