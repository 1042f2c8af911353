#include "features/notifications/presentation/notification_row.h"

#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "features/notifications/domain/notification_state.h"
#include "features/notifications/presentation/notification_icons.h"
#include "features/notifications/presentation/one_line_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *textLabel(const QString &text, const QString &objectName, int pixels, int weight, const QColor &color)
{
    auto *label = new OneLineLabel(text);
    label->setObjectName(objectName);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

NotificationRow::NotificationRow(Json item, QString age, IconGlyph icon, bool actionsEnabled, QWidget *parent)
    : QWidget(parent), m_item(std::move(item)), m_unread(showsAsUnread(m_item)), m_action(new QToolButton(this))
{
    setObjectName(QStringLiteral("notificationRow"));
    setAttribute(Qt::WA_StyledBackground, false);
    if (m_unread)
        setCursor(Qt::PointingHandCursor);
    const ColorScheme &scheme = activeTheme().current().scheme;

    auto *iconBox = new QLabel;
    iconBox->setFixedSize(30, 30);
    iconBox->setAlignment(Qt::AlignCenter);
    iconBox->setPixmap(iconForGlyph(icon, scheme.primary).pixmap(15, 15));
    QColor tint = scheme.primary;
    tint.setAlphaF(0.10);
    iconBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(tint.name(QColor::HexArgb)));

    auto *title = textLabel(notificationTitle(m_item), QStringLiteral("notificationRowTitle"), 13,
                            m_unread ? QFont::Bold : QFont::DemiBold, scheme.onSurface);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    titleLine->addWidget(title, 1);
    if (m_unread) {
        auto *dot = new QLabel;
        dot->setObjectName(QStringLiteral("notificationUnreadDot"));
        dot->setFixedSize(6, 6);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(scheme.primary.name()));
        titleLine->addWidget(dot, 0, Qt::AlignVCenter);
    }
    auto *body = textLabel(notificationBody(m_item), QStringLiteral("notificationRowBody"), 11, QFont::Normal,
                           scheme.onSurfaceVariant);
    auto *ageLabel = textLabel(age, QStringLiteral("notificationRowAge"), 10, QFont::Normal, scheme.onSurfaceVariant);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(titleLine);
    texts->addWidget(body);
    texts->addWidget(ageLabel);

    const bool archived = isArchivedNotification(m_item);
    m_action->setObjectName(archived ? QStringLiteral("notificationRestoreButton")
                                     : QStringLiteral("notificationArchiveButton"));
    m_action->setToolTip(archived ? QStringLiteral("Restaurar notificação") : QStringLiteral("Arquivar notificação"));
    m_action->setIcon(iconForGlyph(archived ? notification_icons::restore() : notification_icons::archive(),
                                   scheme.onSurfaceVariant));
    m_action->setAutoRaise(true);
    m_action->setEnabled(actionsEnabled);
    connect(m_action, &QToolButton::clicked, this, [this] { emit actionRequested(m_item); });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 8, 10);
    layout->setSpacing(10);
    layout->addWidget(iconBox, 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
    layout->addWidget(m_action, 0, Qt::AlignVCenter);
}

void NotificationRow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_unread)
        emit tapped(m_item);
}

void NotificationRow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_unread)
        return;
    QColor fill = activeTheme().current().scheme.primary;
    fill.setAlphaF(0.055);
    QPainter painter(this);
    painter.fillRect(rect(), fill);
}
