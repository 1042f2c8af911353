#pragma once

#include "app/theme/shadow_layer.h"

#include <QColor>
#include <QMargins>
#include <QVariantAnimation>
#include <QWidget>

// A card that holds one child: the theme's card colour in a continuous shape of
// radius 18 with a hairline border, a soft shadow, and the given padding around
// the child. When the theme changes, the fill and border move to their new
// colours over the secondary theme's animation (320 ms, standard easing).
// The widget reserves room around the card for the shadow.
class FluentSurface : public QWidget
{
    Q_OBJECT

public:
    explicit FluentSurface(QWidget *child, QMargins padding = QMargins(16, 16, 16, 16), QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    // The card's rectangle inside the widget (the rest is shadow room).
    QRectF cardRect() const;
    QColor fillColor() const { return m_fill; }
    QColor borderColor() const { return m_border; }

    static constexpr double radius = 18;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void takeTheme(bool animate);

    QWidget *m_child;
    QMargins m_shadowRoom;
    QColor m_fill, m_border;
    QColor m_fromFill, m_fromBorder, m_toFill, m_toBorder;
    ShadowLayers m_shadow;
    QVariantAnimation m_change;
};
