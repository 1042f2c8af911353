/*
 * Draws check boxes and radio buttons in the theme's colours and passes other primitives, except
 * the focus rectangle, to Fusion. drawPrimitive() picks the painter by element, while
 * pixelMetric() and styleHint() override a few sizes and habits. The painters read the copy of the
 * theme kept by setTheme(), so that has to be called before the first drawing and after each theme
 * change.
 */
#include "app/theme/widgets/orbalend_style.h"

#include "app/theme/color_rules.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

// QProxyStyle takes ownership of the base style.
OrbalendStyle::OrbalendStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

// Only stores the copy: controls already on screen keep their old colours until something repaints
// them.
void OrbalendStyle::setTheme(const AppTheme &theme)
{
    m_theme = theme;
}

int OrbalendStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // One value for width and height keeps both indicators square.
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return 18;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int OrbalendStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                             QStyleHintReturn *returnData) const
{
    // The delay is in milliseconds.
    if (hint == SH_ToolTip_WakeUpDelay)
        return 500;
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void OrbalendStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    switch (element) {
    case PE_IndicatorCheckBox:
        drawCheckBox(option, painter);
        return;
    case PE_IndicatorRadioButton:
        drawRadio(option, painter);
        return;
    case PE_FrameFocusRect:
        return;   // focus shows in the controls' own fills and borders
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void OrbalendStyle::drawCheckBox(const QStyleOption *option, QPainter *painter) const
{
    // A partly checked box counts as on: it gets the filled look, then a dash instead of a tick.
    const bool on = option->state & (State_On | State_NoChange);
    const bool enabled = option->state & State_Enabled;
    const QRectF box = QRectF(option->rect).adjusted(1, 1, -1, -1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = on ? m_theme.tokens.primary : QColor(Qt::transparent);
    QColor edge = on ? m_theme.tokens.primary : m_theme.scheme.outline;
    // A disabled box that is on loses the brand colour, and one that is off stays transparent. The
    // weaker edge shows only when off, as a filled box has no pen.
    if (!enabled) {
        fill = on ? m_theme.tokens.fill : fill;
        edge = atPercent(edge, 50);
    }
    painter->setPen(on ? Qt::NoPen : QPen(edge, 1.4));
    painter->setBrush(fill);
    // The inset is half the 1.4 pen, which keeps the stroke inside the box.
    painter->drawRoundedRect(box.adjusted(0.7, 0.7, -0.7, -0.7), 5, 5);
    if (on) {
        QPen mark(enabled ? m_theme.tokens.onPrimary : m_theme.tokens.muted, 2.0, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin);
        painter->setPen(mark);
        painter->setBrush(Qt::NoBrush);
        if (option->state & State_NoChange) {
            painter->drawLine(QPointF(box.left() + box.width() * 0.28, box.center().y()),
                              QPointF(box.right() - box.width() * 0.28, box.center().y()));
        } else {
            // The points are fractions of the box, so the tick scales with it. An 18 × 18
            // rectangle at 0,0 gives a 16-wide box at 1,1 and the points (5.16, 9.48), (7.88,
            // 12.2) and (13, 6.28).
            QPainterPath check;
            check.moveTo(box.left() + box.width() * 0.26, box.top() + box.height() * 0.53);
            check.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.70);
            check.lineTo(box.left() + box.width() * 0.75, box.top() + box.height() * 0.33);
            painter->drawPath(check);
        }
    }
    painter->restore();
}

void OrbalendStyle::drawRadio(const QStyleOption *option, QPainter *painter) const
{
    const bool on = option->state & State_On;
    const bool enabled = option->state & State_Enabled;
    const QRectF box = QRectF(option->rect).adjusted(1, 1, -1, -1);
    QColor ring = on ? m_theme.tokens.primary : m_theme.scheme.outline;
    if (!enabled)
        ring = atPercent(ring, 50);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(ring, on ? 2.0 : 1.4));
    // An inset of 1 puts the outer edge of the 2.0 pen exactly on the box; the 1.4 pen ends 0.3
    // inside it.
    painter->drawEllipse(box.adjusted(1, 1, -1, -1));
    if (on) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(ring);
        // This is a radius: in a 16-wide box it is 4.16, a dot 8.32 across within a ring 12 wide
        // inside. It shares the ring's colour, so it weakens with it when disabled.
        const double dot = box.width() * 0.26;
        painter->drawEllipse(box.center(), dot, dot);
    }
    painter->restore();
}
