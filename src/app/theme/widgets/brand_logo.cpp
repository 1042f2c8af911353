/*
 * Draws the institution's logo from a picture resolved ahead of painting. The constructor and each
 * change of the brand visuals or active theme run resolve(), which stores the picture and asks for
 * the repaint.
 */
#include "app/theme/widgets/brand_logo.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/orbalend_mark.h"

#include <QPainter>
#include <cmath>

BrandLogo::BrandLogo(double size, QWidget *parent) : QWidget(parent), m_size(size)
{
    setObjectName(QStringLiteral("brandLogo"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Rounded up so that a fractional size is not cut off: 22.5 gives a 23-pixel widget, painted
    // at 22.5.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    connect(&brandNotifiers().brandVisuals, &Notifier::changed, this, &BrandLogo::resolve);
    connect(&activeTheme(), &ActiveTheme::changed, this, &BrandLogo::resolve);
    resolve();
}

QSize BrandLogo::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void BrandLogo::resolve()
{
    m_picture = resolveLogoPicture(brandNotifiers().brandVisuals.value(), m_size, activeTheme().dark(),
                                   devicePixelRatioF());
    update();
}

void BrandLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintLogoPicture(painter, QRectF(0, 0, m_size, m_size), m_picture, &OrbalendMark::paint);
}
