#pragma once

#include <QWidget>

// The colour picker's hue bar: the pure hues from red round to red. Pressing or
// dragging picks the hue under the pointer, held within the bar's ends.
class HueBar : public QWidget
{
    Q_OBJECT

public:
    explicit HueBar(QWidget *parent = nullptr);

    static constexpr int barHeight = 22;
    // Room at both ends for the thumb, which overhangs the bar.
    static constexpr int thumbRoom = 9;

    // The bar inside the widget.
    QRectF bar() const;

    double hue() const { return m_hue; }
    void setHue(double hue);

    QSize sizeHint() const override;

signals:
    void huePicked(double hue);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void pickAt(double x);

    double m_hue = 0;
};
