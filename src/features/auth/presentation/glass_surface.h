#pragma once

#include <QMargins>
#include <QWidget>

// A frosted panel over the sign-in picture: a continuous-corner shape of the
// given radius filled with white at 14 % and edged with white at 22 %.
class GlassSurface : public QWidget
{
    Q_OBJECT

public:
    // Takes `child` inside `padding`; a radius larger than half the height
    // gives a fully rounded pill.
    GlassSurface(QWidget *child, double radius, QMargins padding, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius;
};
