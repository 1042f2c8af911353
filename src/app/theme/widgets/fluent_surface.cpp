/*
 * Paints a card behind its child and blends the card's colours when the theme changes. takeTheme()
 * sets the target colours, m_change drives the blend into m_fill and m_border, and paintEvent()
 * draws whatever these hold. The layout margins and cardRect() both use m_shadowRoom, which keeps
 * the child aligned with the painted card.
 */
#include "app/theme/widgets/fluent_surface.h"

#include "app/theme/app_palette.h"
#include "app/theme/color_rules.h"
#include "app/theme/fluent_tokens.h"
#include "app/theme/shadow_painter.h"
#include "app/theme/widgets/active_theme.h"

#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

FluentSurface::FluentSurface(QWidget *child, QMargins padding, QWidget *parent) : QWidget(parent), m_child(child)
{
    setObjectName(QStringLiteral("fluentSurface"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The resting shadow of either brightness reaches the same distance.
    const QMarginsF reach = ShadowPainter::extent(AppPalette::shadow(false));
    m_shadowRoom = QMargins(int(std::ceil(reach.left())), int(std::ceil(reach.top())), int(std::ceil(reach.right())),
                            int(std::ceil(reach.bottom())));
    auto *layout = new QVBoxLayout(this);
    // With a shadow room of 20 and a padding of 16, the child starts 36 from the widget's edge.
    layout->setContentsMargins(m_shadowRoom + padding);
    if (child)
        layout->addWidget(child);

    connect(&m_change, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        m_fill = lerpColor(m_fromFill, m_toFill, t);
        m_border = lerpColor(m_fromBorder, m_toBorder, t);
        update();
    });
    // A hidden card takes the new colours at once.
    connect(&activeTheme(), &ActiveTheme::changed, this, [this] { takeTheme(isVisible()); });
    takeTheme(false);
}

QRectF FluentSurface::cardRect() const
{
    return QRectF(rect()).marginsRemoved(QMarginsF(m_shadowRoom));
}

void FluentSurface::takeTheme(bool animate)
{
    const AppTheme &theme = activeTheme().current();
    m_toFill = theme.scheme.surface;
    m_toBorder = atPercent(theme.scheme.outlineVariant, 65);
    // The shadow is not blended; it switches with the next repaint.
    m_shadow = AppPalette::shadow(theme.dark);
    m_change.stop();
    // m_fill is invalid until the first call, which has no old colour to start from.
    if (!animate || !m_fill.isValid()) {
        m_fill = m_toFill;
        m_border = m_toBorder;
        update();
        return;
    }
    // Starting from the colours now on screen avoids a jump when the theme changes again during a
    // blend.
    m_fromFill = m_fill;
    m_fromBorder = m_border;
    m_change.setStartValue(0.0);
    m_change.setEndValue(1.0);
    m_change.setDuration(int(theme.fluent.animationDuration.count()));
    m_change.setEasingCurve(theme.fluent.animationCurve);
    m_change.start();
}

void FluentSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ContinuousShape shape = FluentTokens::shape(radius, BorderLine{m_border, 0.8});
    const QRectF card = cardRect();
    ShadowPainter::paint(painter, shape.path(card), m_shadow);
    shape.paint(painter, card, m_fill);
}
