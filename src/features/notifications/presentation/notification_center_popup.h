#pragma once

#include "app/theme/icon_glyph.h"
#include "core/domain/json.h"
#include "features/notifications/domain/notification_state.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class NotificationRow;
class OrbalendProgressIndicator;

// What the centre does with the page, in this order: load the list, mark one
// read (answering the item as marked), mark all read, archive, restore, the
// age text of a creation time, the icon of a category.
struct NotificationCenterActions
{
    std::function<QCoro::Task<std::vector<Json>>()> load;
    std::function<QCoro::Task<Json>(Json)> markRead;
    std::function<QCoro::Task<>()> markAllRead;
    std::function<QCoro::Task<>(Json)> archive;
    std::function<QCoro::Task<>(Json)> restore;
    std::function<QString(Json)> time;
    std::function<IconGlyph(QString)> icon;
};

// The notification centre: a header with refresh and close, three filters
// with their counts ("Todas", "Novas", "Arquivo") and "Marcar todas como
// lidas", and the filtered list. One action at a time (busy) and one reload
// at a time (refreshing); a failed action is not shown, its controls simply
// come back. It starts loading as soon as it is made.
//
// Object names: "notificationRefreshButton", "notificationCloseButton",
// "notificationFilterAll", "notificationFilterUnread",
// "notificationFilterArchived", "notificationMarkAllButton",
// "notificationRetryButton", "notificationEmptyText", "notificationLoading",
// "notificationError"; rows are NotificationRow.
class NotificationCenterPopup : public QWidget
{
    Q_OBJECT

public:
    explicit NotificationCenterPopup(NotificationCenterActions actions, QWidget *parent = nullptr);

    // Reloads the list; ignored while a reload runs.
    void refresh();

    NotificationFilter filter() const { return m_filter; }
    void setFilter(NotificationFilter filter);
    bool busy() const { return m_busy; }
    bool refreshing() const { return m_refreshing; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    // The list the latest completed load delivered (none before the first).
    const std::optional<std::vector<Json>> &items() const { return m_items; }
    // The items the list shows now, in order.
    std::vector<Json> shownItems() const;
    // The rows of the list as built by the latest update.
    const QList<NotificationRow *> &rows() const { return m_rowWidgets; }

    static constexpr int panelWidth = 390;
    static constexpr int panelMaxHeight = 440;

signals:
    void closeRequested();

private:
    QCoro::Task<> runLoad(bool reload);
    QCoro::Task<> readOne(Json item);
    QCoro::Task<> archiveOrRestore(Json item);
    QCoro::Task<> readAll();
    void sync();
    void rebuildRows();
    QPushButton *makeSelector(NotificationFilter filter, const QString &objectName);
    void styleSelector(QPushButton *selector, NotificationFilter filter, int count);

    NotificationCenterActions m_actions;
    NotificationFilter m_filter = NotificationFilter::All;
    std::optional<std::vector<Json>> m_items;
    bool m_loading = false;
    bool m_failed = false;
    bool m_busy = false;
    bool m_refreshing = false;
    int m_generation = 0;

    QToolButton *m_refreshButton;
    OrbalendProgressIndicator *m_refreshSpinner;
    QPushButton *m_all;
    QPushButton *m_unread;
    QPushButton *m_archived;
    QToolButton *m_markAll;
    QStackedWidget *m_body;
    QWidget *m_loadingPage;
    QWidget *m_errorPage;
    QWidget *m_emptyPage;
    QLabel *m_emptyText;
    QWidget *m_listPage;
    QVBoxLayout *m_rows;
    QList<NotificationRow *> m_rowWidgets;
};
