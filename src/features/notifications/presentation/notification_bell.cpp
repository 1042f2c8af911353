#include "features/notifications/presentation/notification_bell.h"

#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "features/notifications/domain/notification_state.h"
#include "features/notifications/presentation/notification_icons.h"

#include <QEvent>
#include <QLabel>
#include <QToolButton>

NotificationBell::NotificationBell(QWidget *parent)
    : QWidget(parent), m_button(new QToolButton(this)), m_badge(new QLabel(this))
{
    setFixedSize(buttonSize + overhang, buttonSize + overhang);
    m_button->setObjectName(QStringLiteral("notificationBellButton"));
    m_button->setToolTip(QStringLiteral("Centro de notificações"));
    m_button->setAccessibleName(QStringLiteral("Centro de notificações"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setGeometry(0, overhang, buttonSize, buttonSize);
    m_button->setIconSize(QSize(20, 20));
    m_badge->setObjectName(QStringLiteral("notificationBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setTextFormat(Qt::PlainText);
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->hide();
    connect(m_button, &QToolButton::clicked, this, &NotificationBell::clicked);
    connect(&activeTheme(), &ActiveTheme::changed, this, &NotificationBell::restyle);
    restyle();
}

void NotificationBell::setUnreadCount(int unread)
{
    m_unread = qMax(0, unread);
    m_badge->setText(badgeText());
    m_badge->setVisible(m_unread > 0);
    placeBadge();
}

QString NotificationBell::badgeText() const
{
    return notificationBadgeText(m_unread);
}

void NotificationBell::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        placeBadge();
}

void NotificationBell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void NotificationBell::restyle()
{
    const ColorScheme &scheme = activeTheme().current().scheme;
    m_button->setIcon(iconForGlyph(notification_icons::bell(), scheme.onSurface));
    m_button->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: %2px; background: %3; }"
                                           "QToolButton:hover { background: %4; }")
                                .arg(scheme.outlineVariant.name(QColor::HexArgb))
                                .arg(buttonSize / 2)
                                .arg(scheme.surface.name(QColor::HexArgb))
                                .arg(scheme.surfaceContainerHigh.name(QColor::HexArgb)));
    m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1.5px solid %3; "
                                          "border-radius: 8px; font-size: 9pt; font-weight: bold; padding: 0 3px; }")
                               .arg(scheme.error.name(QColor::HexArgb), scheme.onError.name(QColor::HexArgb),
                                    scheme.surface.name(QColor::HexArgb)));
    placeBadge();
}

void NotificationBell::placeBadge()
{
    const QSize hint = m_badge->sizeHint();
    const int height = qMax(16, hint.height());
    const int width = qMax(16, hint.width());
    // The badge's top-right corner sits `overhang` beyond the button's.
    m_badge->setGeometry(buttonSize + overhang - width, 0, width, height);
    m_badge->raise();
}
