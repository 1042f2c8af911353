#pragma once

#include "features/auth/presentation/backdrop_blur.h"

#include <QMargins>
#include <QWidget>

// A frosted panel over the sign-in picture: a continuous-corner shape of the
// given radius showing the picture behind it blurred (sigma 18), filled with
// white at 14 % and edged with white at 22 %. The picture is the painting of
// the nearest ancestor marked "glassBackdrop" (see BackdropBlur).
class GlassSurface : public QWidget
{
    Q_OBJECT

public:
    static constexpr double blurSigma = 18;

    // Takes `child` inside `padding`; a radius larger than half the height
    // gives a fully rounded pill.
    GlassSurface(QWidget *child, double radius, QMargins padding, QWidget *parent = nullptr);

    // The blur behind this surface and its kept picture.
    BackdropBlur &blur() { return m_blur; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius;
    BackdropBlur m_blur{blurSigma};
};
