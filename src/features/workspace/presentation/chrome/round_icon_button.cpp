/*
 * Paints a circular icon button with a count badge, and supplies the badge text, badge colours and
 * round frame as free functions that other controls can call. The setters and the hover events
 * only store state and request a repaint; paintEvent then derives everything from that state and
 * the current theme. The size hint, the circle's position and the badge's position all rest on the
 * same overhang, so they have to change together.
 */
#include "features/workspace/presentation/chrome/round_icon_button.h"

#include "app/theme/app_palette.h"
#include "app/theme/icon_painting.h"
#include "app/theme/shadow_painter.h"
#include "app/theme/widgets/active_theme.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The badge stands out 7 beyond the circle's top and right edges.
constexpr int badgeOverhang = 7;
// Serves as the badge's fixed height and as its least width, so a short count gets a badge at
// least as wide as it is high.
constexpr int badgeMinimum = 16;

} // namespace

QString badgeText(int count)
{
    if (count <= 0)
        return {};
    if (count >= 100)
        return QStringLiteral("99+");
    return QString::number(count);
}

BadgeColors badgeColors(bool urgent)
{
    const ColorScheme &scheme = activeTheme().current().scheme;
    if (urgent)
        return {scheme.error, scheme.onError};
    return {scheme.primary, scheme.onPrimary};
}

// In the dark theme the frame is white at alpha 26 of 255, about 10 %, or 40, about 16 %, when
// hovered, with no shadow. In the light theme the shadow goes down first so that the opaque fill
// covers its inner part.
void paintRoundFrame(QPainter &painter, const QRectF &circle, bool dark, bool hovered)
{
    QPainterPath shape;
    shape.addEllipse(circle);
    QColor fill;
    if (dark) {
        fill = QColor(255, 255, 255, hovered ? 40 : 26);
    } else {
        ShadowPainter::paint(painter, shape, AppPalette::shadow(false));
        fill = hovered ? QColor(0xF2, 0xF2, 0xF7) : QColor(Qt::white);
    }
    painter.fillPath(shape, fill);
}

RoundIconButton::RoundIconButton(const IconGlyph &icon, const QString &tooltip, QWidget *parent)
    : QAbstractButton(parent), m_glyph(icon)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&activeTheme(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void RoundIconButton::setGlyph(const IconGlyph &icon)
{
    m_glyph = icon;
    update();
}

void RoundIconButton::setIconPixels(double pixels)
{
    m_iconPixels = pixels;
    update();
}

void RoundIconButton::setBadge(int count, bool urgent)
{
    // An unchanged badge costs neither a repaint nor a new accessible description.
    if (m_badge == count && m_urgent == urgent)
        return;
    m_badge = count;
    m_urgent = urgent;
    // The member badgeText() hides the free function of that name, hence the leading "::".
    setAccessibleDescription(::badgeText(count));
    update();
}

QSize RoundIconButton::sizeHint() const
{
    // Room for the badge beside and above the circle.
    return {diameter + badgeOverhang + 1, diameter + badgeOverhang + 1};
}

QRectF RoundIconButton::circleRect() const
{
    // The circle sits at the left edge and 8 down: with a diameter of 36 it spans 0 to 36 across
    // and 8 to 44 down, which fills the 44 high size hint.
    return QRectF(0, badgeOverhang + 1, diameter, diameter);
}

void RoundIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme &theme = activeTheme().current();
    const QRectF circle = circleRect();
    // The opacity stays set for the rest of the painting, so a disabled button fades its icon and
    // badge too.
    if (!isEnabled())
        painter.setOpacity(0.5);
    paintRoundFrame(painter, circle, theme.dark, m_hovered || isDown());
    const QColor iconColor = theme.dark ? QColor(0xD1, 0xD1, 0xD6) : QColor(0x3A, 0x3A, 0x3C);
    const QRectF iconBox(circle.center() - QPointF(m_iconPixels / 2, m_iconPixels / 2), QSizeF(m_iconPixels, m_iconPixels));
    paintIconGlyph(painter, m_glyph, iconBox, iconColor);

    const QString text = ::badgeText(m_badge);
    if (text.isEmpty())
        return;
    QFont font = painter.font();
    font.setPixelSize(9);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    // The text gets 4 of padding at each side: an advance of 5 gives 13, raised to 16, while an
    // advance of 17 gives 25. The right edge stays fixed at 43 and the top at 1, so a longer text
    // grows to the left and the outline still fits inside the widget.
    const double width = std::max<double>(badgeMinimum, painter.fontMetrics().horizontalAdvance(text) + 8);
    const QRectF badge(circle.right() + badgeOverhang - width, circle.top() - badgeOverhang, width, badgeMinimum);
    const BadgeColors colors = badgeColors(m_urgent);
    painter.setPen(QPen(theme.scheme.surface, 1.5));
    painter.setBrush(colors.background);
    painter.drawRoundedRect(badge, 10, 10);
    painter.setPen(colors.text);
    painter.drawText(badge, Qt::AlignCenter, text);
}

void RoundIconButton::changeEvent(QEvent *event)
{
    // paintEvent reads the enabled state for its opacity, so a change of it needs a repaint.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void RoundIconButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RoundIconButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
