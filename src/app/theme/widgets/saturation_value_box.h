#pragma once

#include "app/theme/hsv_color.h"

#include <QWidget>

// The colour picker's square: saturation grows to the right, brightness
// upwards, over the current hue. Pressing or dragging picks the point under the
// pointer, held within the square's edges.
class SaturationValueBox : public QWidget
{
    Q_OBJECT

public:
    explicit SaturationValueBox(QWidget *parent = nullptr);

    static constexpr int boxHeight = 160;
    // Room around the square for the thumb, which is centred on the picked point.
    static constexpr int thumbRoom = 9;

    // The square inside the widget.
    QRectF area() const;

    HsvColor color() const { return m_color; }
    void setColor(const HsvColor &color);

    QSize sizeHint() const override;

signals:
    void colorPicked(const HsvColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void pickAt(const QPointF &position);

    HsvColor m_color;
};
