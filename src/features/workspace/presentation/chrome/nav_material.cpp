/*
 * Draws one side-bar entry as a button and works out the room it needs. The look handed to setLook
 * supplies colours and sizes; sizeHint and paintEvent both read it, so their measures have to be
 * changed together. The background is kept apart in m_fill, which either jumps to the new colour
 * or follows the animation, each step asking for a repaint.
 */
#include "features/workspace/presentation/chrome/nav_material.h"

#include "app/theme/continuous_corners.h"
#include "app/theme/icon_painting.h"
#include "app/theme/motion.h"
#include "app/theme/text_style.h"
#include "features/workspace/presentation/chrome/chrome_icons.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

NavColors NavColors::of(const SidebarSkin &skin, bool selected)
{
    // Transparent is still a valid colour, which matters to setLook: it takes an invalid
    // background to mean that no look was set yet.
    return NavColors{selected ? skin.selectedFill : QColor(Qt::transparent), skin.foreground, skin.accent,
                     skin.hoverFill};
}

NavMaterial::NavMaterial(const QString &title, QWidget *parent) : QAbstractButton(parent)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab only, so a mouse click does not bring up the focus outline.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_fillAnimation.setDuration(int(motion::stateChange.count()));
    m_fillAnimation.setEasingCurve(standardEasing());
    connect(&m_fillAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fill = value.value<QColor>();
        update();
    });
}

void NavMaterial::setLook(const NavEntryLook &look)
{
    const QColor target = look.colors.selectedBackground;
    // Has to be read before m_look is overwritten. The first look, or one set while hidden, takes
    // its fill at once instead of animating.
    const bool first = !m_look.colors.selectedBackground.isValid();
    m_look = look;
    if (first || !isVisible()) {
        m_fillAnimation.stop();
        m_fill = target;
    } else if (target != m_fill) {
        m_fillAnimation.stop();
        // Starting from the colour painted now lets a change in mid-animation go on without a
        // jump.
        m_fillAnimation.setStartValue(m_fill);
        m_fillAnimation.setEndValue(target);
        m_fillAnimation.start();
    }
    setMinimumHeight(look.minimumHeight);
    updateGeometry();
    update();
}

void NavMaterial::setExpanded(bool expanded)
{
    m_expanded = expanded;
    update();
}

QFont NavMaterial::titleFont() const
{
    return designFont(font().family(), m_look.textPixels, m_look.weight, m_look.letterSpacing);
}

QSize NavMaterial::sizeHint() const
{
    const QFontMetrics metrics(titleFont());
    const int iconWidth = m_look.icon ? std::max<int>(m_look.leadingWidth, int(m_look.iconPixels)) + m_look.gap : 0;
    // With the default sizes, an icon and a title 100 wide this is 12 + 0 + (20 + 12) + 100 + 12 =
    // 156; an arrow adds 28.
    const int width = 12 + m_look.indent + iconWidth + metrics.horizontalAdvance(text()) + (m_look.arrow ? 28 : 0) + 12;
    return {width, std::max(m_look.minimumHeight, metrics.height() + 16)};
}

void NavMaterial::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(m_look.indent, 1, 0, -1);
    const QPainterPath shape = continuousRectPath(area, 10);
    if (m_fill.alpha() > 0)
        painter.fillPath(shape, m_fill);
    // The hover colour goes over the fill, so a selected entry shows both; a pressed one is tinted
    // too.
    if ((m_hovered || isDown()) && m_look.colors.hover.isValid())
        painter.fillPath(shape, m_look.colors.hover);
    if (hasFocus())
        painter.strokePath(shape, QPen(m_look.colors.icon, 1));

    double x = area.left() + 12;
    if (m_look.icon) {
        const double slot = std::max<double>(m_look.leadingWidth, m_look.iconPixels);
        // Centres the icon in its slot: 19 in a slot of 20 starts 0.5 in, and titles line up
        // whatever the icon size up to the slot width.
        const QRectF box(x + (slot - m_look.iconPixels) / 2, area.center().y() - m_look.iconPixels / 2,
                         m_look.iconPixels, m_look.iconPixels);
        paintIconGlyph(painter, *m_look.icon, box, m_look.iconColor);
        x += slot + m_look.gap;
    }
    // With an arrow the title stops 36 before the edge and the arrow starts 28 before it, which
    // leaves 8 between them.
    const double right = area.right() - 12 - (m_look.arrow ? 24 : 0);
    painter.setFont(titleFont());
    painter.setPen(m_look.colors.text);
    const QRectF textBox(x, area.top(), std::max(0.0, right - x), area.height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(textBox.width())));
    if (m_look.arrow) {
        const QRectF box(area.right() - 12 - 16, area.center().y() - 8, 16, 16);
        paintIconGlyph(painter, m_expanded ? chrome_icons::groupExpanded : chrome_icons::groupCollapsed, box, *m_look.arrow);
    }
}

void NavMaterial::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NavMaterial::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
