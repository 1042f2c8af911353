#include "features/notifications/presentation/notification_center_popup.h"

#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "core/domain/json_reading.h"
#include "core/widgets/orbalend_progress_indicator.h"
#include "features/notifications/presentation/notification_icons.h"
#include "features/notifications/presentation/notification_row.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *iconButton(const QString &objectName, const QString &tip, const IconGlyph &glyph, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(iconForGlyph(glyph, activeTheme().current().scheme.onSurfaceVariant));
    return button;
}

QLabel *glyphLabel(const IconGlyph &glyph, const QColor &color, int size)
{
    auto *label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(iconForGlyph(glyph, color).pixmap(size, size));
    return label;
}

// A centred column: an icon over a bold text, with an optional button.
QWidget *messagePage(QLabel *icon, QLabel *text, QWidget *button = nullptr)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    if (button)
        layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

// How each filter shows: its selector's label and icon, and the text of an
// empty list.
struct FilterLook
{
    QString label;
    IconGlyph icon;
    QString emptyText;
};

FilterLook lookOf(NotificationFilter filter)
{
    switch (filter) {
    case NotificationFilter::Unread:
        return {QStringLiteral("Novas"), notification_icons::unread(), QStringLiteral("Sem notificações novas")};
    case NotificationFilter::Archived:
        return {QStringLiteral("Arquivo"), notification_icons::history(), QStringLiteral("Arquivo vazio")};
    case NotificationFilter::All:
        break;
    }
    return {QStringLiteral("Todas"), notification_icons::bell(), QStringLiteral("Sem notificações")};
}

class CentreFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = activeTheme().current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4), 18, 18);
        painter.fillPath(shape, theme.dark ? QColor(0xFF2C2C2E) : theme.scheme.surface);
        painter.setPen(QPen(theme.scheme.outlineVariant, 0.8));
        painter.drawPath(shape);
    }
};

} // namespace

NotificationCenterPopup::NotificationCenterPopup(NotificationCenterActions actions, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("notificationCenter"));
    setFixedWidth(panelWidth);
    setMaximumHeight(panelMaxHeight);
    const ColorScheme &scheme = activeTheme().current().scheme;

    auto *frame = new CentreFrame(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(0);

    // Header.
    auto *title = new QLabel(QStringLiteral("Notificações"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    m_refreshButton = iconButton(QStringLiteral("notificationRefreshButton"), QStringLiteral("Actualizar"),
                                 notification_icons::refresh(), this);
    m_refreshSpinner = new OrbalendProgressIndicator(16, std::nullopt, std::nullopt, m_refreshButton);
    m_refreshSpinner->setGeometry(4, 4, 16, 16);
    m_refreshSpinner->hide();
    m_refreshButton->setFixedSize(24, 24);
    connect(m_refreshButton, &QToolButton::clicked, this, &NotificationCenterPopup::refresh);
    auto *close = iconButton(QStringLiteral("notificationCloseButton"), QStringLiteral("Fechar"),
                             notification_icons::close(), this);
    connect(close, &QToolButton::clicked, this, &NotificationCenterPopup::closeRequested);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 10, 8);
    header->addWidget(title, 1);
    header->addWidget(m_refreshButton);
    header->addWidget(close);
    layout->addLayout(header);

    // Filters.
    m_all = makeSelector(NotificationFilter::All, QStringLiteral("notificationFilterAll"));
    m_unread = makeSelector(NotificationFilter::Unread, QStringLiteral("notificationFilterUnread"));
    m_archived = makeSelector(NotificationFilter::Archived, QStringLiteral("notificationFilterArchived"));
    auto *selectors = new QHBoxLayout;
    selectors->setSpacing(8);
    for (QPushButton *selector : {m_all, m_unread, m_archived})
        selectors->addWidget(selector, 1);
    m_markAll = iconButton(QStringLiteral("notificationMarkAllButton"), QStringLiteral("Marcar todas como lidas"),
                           notification_icons::check(), this);
    connect(m_markAll, &QToolButton::clicked, this, [this] { readAll(); });
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("notificationFilterBar"));
    bar->setStyleSheet(QStringLiteral("#notificationFilterBar { border: none; border-bottom: 1px solid %1; }")
                           .arg(scheme.outlineVariant.name(QColor::HexArgb)));
    auto *barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(12, 4, 12, 8);
    barLayout->setSpacing(4);
    barLayout->addLayout(selectors);
    barLayout->addWidget(m_markAll, 0, Qt::AlignRight);
    layout->addWidget(bar);

    // List area.
    m_body = new QStackedWidget;
    m_loadingPage = new QWidget;
    m_loadingPage->setObjectName(QStringLiteral("notificationLoading"));
    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    loadingLayout->addWidget(new OrbalendProgressIndicator(22), 0, Qt::AlignCenter);

    auto *errorText = new QLabel(QStringLiteral("Não foi possível carregar"));
    auto *retry = iconButton(QStringLiteral("notificationRetryButton"), QStringLiteral("Tentar novamente"),
                             notification_icons::refresh(), this);
    connect(retry, &QToolButton::clicked, this, &NotificationCenterPopup::refresh);
    m_errorPage = messagePage(glyphLabel(notification_icons::error(), scheme.error, 28), errorText, retry);
    m_errorPage->setObjectName(QStringLiteral("notificationError"));

    m_emptyText = new QLabel;
    m_emptyText->setObjectName(QStringLiteral("notificationEmptyText"));
    QFont bold = m_emptyText->font();
    bold.setBold(true);
    m_emptyText->setFont(bold);
    m_emptyPage = messagePage(glyphLabel(notification_icons::bell(), scheme.primary, 28), m_emptyText);

    auto *rowsHolder = new QWidget;
    m_rows = new QVBoxLayout(rowsHolder);
    m_rows->setContentsMargins(0, 4, 0, 4);
    m_rows->setSpacing(0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(rowsHolder);
    scroll->viewport()->setAutoFillBackground(false);
    rowsHolder->setAutoFillBackground(false);
    m_listPage = scroll;

    for (QWidget *page : {m_loadingPage, m_errorPage, m_emptyPage, m_listPage})
        m_body->addWidget(page);
    m_body->setMinimumHeight(160);
    layout->addWidget(m_body, 1);

    runLoad(false);
}

QPushButton *NotificationCenterPopup::makeSelector(NotificationFilter filter, const QString &objectName)
{
    auto *selector = new QPushButton(this);
    selector->setObjectName(objectName);
    selector->setFixedHeight(40);
    selector->setCursor(Qt::PointingHandCursor);
    selector->setIconSize(QSize(17, 17));
    connect(selector, &QPushButton::clicked, this, [this, filter] { setFilter(filter); });
    return selector;
}

void NotificationCenterPopup::setFilter(NotificationFilter filter)
{
    m_filter = filter;
    sync();
}

std::vector<Json> NotificationCenterPopup::shownItems() const
{
    if (!m_items)
        return {};
    return filteredNotifications(*m_items, m_filter);
}

void NotificationCenterPopup::refresh()
{
    if (m_refreshing)
        return;
    runLoad(true);
}

QCoro::Task<> NotificationCenterPopup::runLoad(bool reload)
{
    const QPointer<NotificationCenterPopup> self = this;
    const int generation = ++m_generation;
    m_loading = true;
    m_refreshing = reload;
    sync();
    std::optional<std::vector<Json>> loaded;
    try {
        loaded = co_await m_actions.load();
    } catch (...) {
        loaded.reset();
    }
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    m_refreshing = false;
    m_failed = !loaded;
    // A failed load leaves no list; a reload keeps the previous one until it ends.
    m_items = std::move(loaded);
    sync();
}

QCoro::Task<> NotificationCenterPopup::readOne(Json item)
{
    if (m_busy || !showsAsUnread(item))
        co_return;
    const QPointer<NotificationCenterPopup> self = this;
    m_busy = true;
    sync();
    try {
        const Json marked = co_await m_actions.markRead(item);
        // The page's list holds the same mark; the centre shows it without a reload.
        if (self && m_items) {
            const QString id = notificationId(item);
            markById(*m_items, id, [&marked](Json) { return marked; });
        }
    } catch (...) {
    }
    if (!self)
        co_return;
    m_busy = false;
    sync();
}

QCoro::Task<> NotificationCenterPopup::archiveOrRestore(Json item)
{
    if (m_busy)
        co_return;
    const QPointer<NotificationCenterPopup> self = this;
    m_busy = true;
    sync();
    try {
        if (isArchivedNotification(item))
            co_await m_actions.restore(item);
        else
            co_await m_actions.archive(item);
        if (self)
            refresh();
    } catch (...) {
    }
    if (!self)
        co_return;
    m_busy = false;
    sync();
}

QCoro::Task<> NotificationCenterPopup::readAll()
{
    if (m_busy)
        co_return;
    const QPointer<NotificationCenterPopup> self = this;
    m_busy = true;
    sync();
    try {
        co_await m_actions.markAllRead();
        if (self)
            refresh();
    } catch (...) {
    }
    if (!self)
        co_return;
    m_busy = false;
    sync();
}

void NotificationCenterPopup::styleSelector(QPushButton *selector, NotificationFilter filter, int count)
{
    const QString label = lookOf(filter).label;
    const ColorScheme &scheme = activeTheme().current().scheme;
    const bool selected = m_filter == filter;
    selector->setText(count > 0 || m_items ? QStringLiteral("%1  %2").arg(label).arg(count) : label);
    selector->setProperty("selected", selected);
    QColor fill = scheme.primary;
    fill.setAlphaF(0.07);
    const QColor idleFill = scheme.surfaceContainerLow.isValid() ? scheme.surfaceContainerLow : scheme.surface;
    selector->setIcon(iconForGlyph(lookOf(filter).icon, selected ? scheme.primary : scheme.onSurfaceVariant));
    selector->setStyleSheet(
        QStringLiteral("QPushButton { border-radius: 10px; border: %1px solid %2; background: %3; color: %4; "
                       "font-size: 13px; font-weight: bold; padding: 0 6px; }")
            .arg(selected ? QStringLiteral("1.5") : QStringLiteral("1"))
            .arg((selected ? scheme.primary : scheme.outlineVariant).name(QColor::HexArgb))
            .arg((selected ? fill : idleFill).name(QColor::HexArgb))
            .arg((selected ? scheme.primary : scheme.onSurface).name(QColor::HexArgb)));
}

void NotificationCenterPopup::sync()
{
    const std::vector<Json> none;
    const std::vector<Json> &items = m_items ? *m_items : none;
    const std::pair<QPushButton *, NotificationFilter> selectors[] = {
        {m_all, NotificationFilter::All}, {m_unread, NotificationFilter::Unread}, {m_archived, NotificationFilter::Archived}};
    for (const auto &[selector, filter] : selectors)
        styleSelector(selector, filter, notificationFilterCount(items, filter));
    m_markAll->setVisible(unreadNotificationCount(items) > 0);
    m_markAll->setEnabled(!m_busy);
    m_refreshButton->setEnabled(!m_refreshing && !m_busy);
    m_refreshSpinner->setVisible(m_refreshing);

    if (m_loading) {
        m_body->setCurrentWidget(m_loadingPage);
    } else if (m_failed) {
        m_body->setCurrentWidget(m_errorPage);
    } else if (shownItems().empty()) {
        m_emptyText->setText(lookOf(m_filter).emptyText);
        m_body->setCurrentWidget(m_emptyPage);
    } else {
        m_body->setCurrentWidget(m_listPage);
    }
    rebuildRows();
}

void NotificationCenterPopup::rebuildRows()
{
    // Old rows go later: one of them may be the sender of the click being handled.
    m_rowWidgets.clear();
    while (QLayoutItem *entry = m_rows->takeAt(0)) {
        if (QWidget *widget = entry->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete entry;
    }
    if (m_loading || m_failed)
        return;
    const ColorScheme &scheme = activeTheme().current().scheme;
    bool first = true;
    for (const Json &item : shownItems()) {
        if (!first) {
            auto *divider = new QFrame;
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1; margin-left: 52px;")
                                       .arg(scheme.outlineVariant.name(QColor::HexArgb)));
            m_rows->addWidget(divider);
        }
        first = false;
        const QString age = m_actions.time ? m_actions.time(fieldOf(item, "created_at")) : QString();
        const IconGlyph icon = m_actions.icon ? m_actions.icon(notificationCategory(item))
                                              : notification_icons::forCategory(notificationCategory(item));
        auto *row = new NotificationRow(item, age, icon, !m_busy);
        connect(row, &NotificationRow::tapped, this, [this](Json tapped) { readOne(std::move(tapped)); });
        connect(row, &NotificationRow::actionRequested, this,
                [this](Json chosen) { archiveOrRestore(std::move(chosen)); });
        m_rows->addWidget(row);
        m_rowWidgets << row;
    }
    m_rows->addStretch();
}
