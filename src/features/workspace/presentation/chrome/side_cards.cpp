/*
 * Draws the rounded cards and turns a press followed by a release into one call of the tap
 * callback. The base card keeps two flags, hovered and pressed; the mouse handlers set them and
 * request a repaint, and paintEvent reads them. The user card hands the base an empty callback, so
 * it gets neither the hand cursor nor the shades. Its texts arrive through setUser, while restyle
 * gives the labels the active theme's font and colours, once in the constructor and afterwards
 * whenever it is called.
 */
#include "features/workspace/presentation/chrome/side_cards.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/app_palette.h"
#include "app/theme/continuous_corners.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"
#include "features/auth/domain/user_display.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The initials on a circle of radius 20.
class InitialsCircle : public QLabel
{
public:
    explicit InitialsCircle(QWidget *parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("sideBarUserInitials"));
        setTextFormat(Qt::PlainText);
        setFixedSize(40, 40);
    }

protected:
    // Replaces QLabel's own painting, so the label serves as a store for the text and the font
    // family. Brand colour and brightness are read afresh at each paint, which is why update() is
    // enough to pick up a new brand or theme.
    void paintEvent(QPaintEvent *) override
    {
        const QColor brand = brandNotifiers().brandPalette.value().primary;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppPalette::soft(brand, activeTheme().dark()));
        painter.drawEllipse(rect());
        painter.setFont(designFont(font().family(), 14, 700));
        painter.setPen(brand);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

SideCard::SideCard(std::function<void()> onTap, QWidget *parent) : QFrame(parent), m_onTap(std::move(onTap))
{
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
}

void SideCard::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = activeTheme().current().scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 0.4 is half the 0.8 border, which is stroked centred on the path. On a card 200
    // wide the path runs from 0.4 to 199.6 and the border's outer edge from 0 to 200, so nothing
    // is clipped.
    const QPainterPath shape = continuousRectPath(QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4), 14);
    painter.fillPath(shape, scheme.surface);
    if (m_onTap && (m_hovered || m_pressed)) {
        QColor shade = scheme.onSurface;
        // A press wins over hovering, 8% against 4%, since both flags are usually set during a
        // press.
        shade.setAlphaF(m_pressed ? 0.08 : 0.04);
        painter.fillPath(shape, shade);
    }
    painter.strokePath(shape, QPen(scheme.outlineVariant, 0.8));
}

void SideCard::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QFrame::enterEvent(event);
}

void SideCard::leaveEvent(QEvent *event)
{
    m_hovered = false;
    // Dropping the press here means a release that comes after the pointer has left no longer
    // counts as a tap.
    m_pressed = false;
    update();
    QFrame::leaveEvent(event);
}

void SideCard::mousePressEvent(QMouseEvent *event)
{
    if (m_onTap && event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    QFrame::mousePressEvent(event);
}

void SideCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Worked out before the flag is cleared below. A press that is dragged off the card and
    // released outside it does nothing.
    const bool tapped = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    update();
    QFrame::mouseReleaseEvent(event);
    // Called last, so the callback finds the card already back in its unpressed state.
    if (tapped && m_onTap)
        m_onTap();
}

SideBarUserCard::SideBarUserCard(QWidget *parent) : SideCard({}, parent)
{
    setObjectName(QStringLiteral("sideBarUserCard"));
    m_initials = new InitialsCircle(this);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("sideBarUserName"));
    m_name->setTextFormat(Qt::PlainText);
    m_role = new QLabel(this);
    m_role->setObjectName(QStringLiteral("sideBarUserRole"));
    m_role->setTextFormat(Qt::PlainText);
    // One line each: a long name is cut, never widens the side bar.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_role->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(m_name);
    texts->addWidget(m_role);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);
    layout->addWidget(m_initials);
    // The stretch gives the texts whatever the circle leaves: in a card 240 wide that is 240 - 24
    // for the margins - 40 - 10 = 166.
    layout->addLayout(texts, 1);
    restyle();
}

void SideBarUserCard::setUser(const QString &name, const QString &role)
{
    m_initials->setText(initials(name));
    m_name->setText(displayUserName(name));
    m_role->setText(displayRole(role));
}

void SideBarUserCard::restyle()
{
    const AppTheme &theme = activeTheme().current();
    applyTextStyle(m_name, TextStyle{theme.fontFamily, 13.5, 600, 0, std::nullopt, theme.scheme.onSurface});
    applyTextStyle(m_role, TextStyle{theme.fontFamily, 12, 400, 0, std::nullopt, theme.scheme.onSurfaceVariant});
    update();
    // The circle takes its colours while painting, so it needs a repaint where the two labels need
    // a new text style.
    m_initials->update();
}
