#pragma once

#include "core/api/pending_write.h"
#include "core/domain/json.h"
#include "features/workspace/domain/dashboard_period.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QTimer;
class Repository;
class WorkspaceSession;

// The workspace page's one controller: the current route with the page of
// rows or the metrics read for it, the latest notifications, the user's
// unconfirmed writes, the loading, refreshing and busy flags and the last
// error. Loads are numbered: only the newest load writes anything, and
// nothing is written or told after dispose(). While the window is in the
// foreground a self-rearming timer re-reads the unconfirmed writes and the
// notifications.
class WorkspaceController final : public QObject
{
    Q_OBJECT

public:
    using SearchText = std::function<QString()>;

    // `session` is not owned and must outlive the controller. `searchText`
    // answers the page's search box text; `today` fixes the dashboard's month.
    WorkspaceController(WorkspaceSession &session, SearchText searchText,
                        std::chrono::milliseconds pollInterval = std::chrono::seconds(3),
                        QDate today = QDate::currentDate(), QObject *parent = nullptr);
    ~WorkspaceController() override;

    // The session's active repository, looked up anew at every use.
    Repository &api() const;

    const QString &route() const { return m_route; }
    void setRoute(QString route) { m_route = std::move(route); }
    int offset() const { return m_offset; }
    void setOffset(int offset) { m_offset = offset; }
    const std::vector<Json> &rows() const { return m_rows; }
    void setRows(std::vector<Json> rows) { m_rows = std::move(rows); }
    const Json &metrics() const { return m_metrics; }
    void setMetrics(Json metrics) { m_metrics = std::move(metrics); }
    const DashboardPeriod &dashboardRange() const { return m_dashboardRange; }
    void setDashboardRange(DashboardPeriod range) { m_dashboardRange = range; }
    const std::vector<Json> &notifications() const { return m_notifications; }
    const QList<PendingWrite> &pending() const { return m_pending; }
    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }
    bool foreground() const { return m_foreground; }
    const std::optional<QString> &error() const { return m_error; }
    int generation() const { return m_generation; }
    bool disposed() const { return m_disposed; }
    // Whether the next poll tick is armed.
    bool pollArmed() const;

    // Shows another route from its first page (also the current one again).
    QCoro::Task<> open(QString route);
    // (Re)loads the current route. Never throws: a failure lands in error().
    QCoro::Task<> load();
    // One poll step each; failures are swallowed.
    QCoro::Task<> refreshPending();
    QCoro::Task<> refreshNotifications();
    // (Re)arms the poll when watching; restarts the wait.
    void schedulePendingRefresh();
    // The page follows the application's lifecycle with it.
    void setForeground(bool foreground);

    // The page's write and the reports' downloads, through the active repository.
    QCoro::Task<Json> write(QString method, QString path, Json body);
    QCoro::Task<QByteArray> download(QString path);

    // After this no listener is told anything, no timer is armed and late
    // answers are dropped.
    void dispose();

signals:
    void changed();

private:
    bool watching() const { return !m_disposed && m_foreground; }
    void notifyChanged();
    void stopLoading();
    QCoro::Task<> fetch(Repository &repository, QString route, int generation);
    QCoro::Task<> pollTick();

    WorkspaceSession &m_session;
    SearchText m_searchText;
    std::chrono::milliseconds m_pollInterval;
    QString m_route = QStringLiteral("dashboard");
    int m_offset = 0;
    std::vector<Json> m_rows;
    Json m_metrics = Json::object();
    DashboardPeriod m_dashboardRange;
    std::vector<Json> m_notifications;
    QList<PendingWrite> m_pending;
    bool m_loading = true;
    bool m_refreshing = false;
    bool m_busy = false;
    bool m_foreground = true;
    std::optional<QString> m_error;
    QTimer *m_pendingTimer;
    bool m_tickRunning = false;
    int m_generation = 0;
    bool m_disposed = false;
};

// Fresh copies of a list answer's elements, every one of which must be an
// object (else a FormatError).
std::vector<Json> workspaceRows(const Json &answer);
