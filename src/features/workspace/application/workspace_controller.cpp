/*
 * Loads the current route into members and tells listeners once the new state is complete. Opening
 * a route empties the page and starts a load, which may first show cached answers, then verifies
 * the session and reads live ones. A single-shot timer drives the lighter poll alongside. Members
 * can change or vanish during every co_await, so the code that resumes tests the guarded pointer,
 * the disposed flag or the load number before it touches them.
 */
#include "features/workspace/application/workspace_controller.h"

#include "core/api/live_read_flag.h"
#include "core/api/repository.h"
#include "core/application/failure_message.h"
#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "features/auth/application/session_view_model.h"
#include "features/workspace/domain/route_keys.h"

#include <QPointer>
#include <QTimer>

namespace {

// Loads ask for three notifications and the poll for up to a hundred; both results replace the
// same member.
const QString kLatestNotifications = QStringLiteral("/notifications?limit=3&offset=0");
const QString kPolledNotifications = QStringLiteral("/notifications?limit=100&offset=0");

// The fallbacks of a load's side reads: their failures never fail the load.
QCoro::Task<Json> notificationsOrNone(Repository &repository)
{
    try {
        Json answer = co_await repository.get(kLatestNotifications);
        co_return answer;
    } catch (...) {
        // An empty array passes the later shape check as zero rows, so a failed read clears the
        // notifications.
        co_return Json::array();
    }
}

// `fallback` is a copy taken when the read starts, so a failure keeps the writes already known
// where the notifications would be emptied.
QCoro::Task<QList<PendingWrite>> pendingOr(Repository &repository, QList<PendingWrite> fallback)
{
    try {
        QList<PendingWrite> answer = co_await repository.pending();
        co_return answer;
    } catch (...) {
        co_return fallback;
    }
}

// Taking `path` by value keeps it in the coroutine frame while the request is suspended.
QCoro::Task<Json> readRoute(Repository &repository, QString path)
{
    Json answer = co_await repository.get(path);
    co_return answer;
}

// Compares keys position by position: [a, b] against [b, a] counts as a change, while other fields
// changing under the same key do not.
bool sameKeys(const QList<PendingWrite> &a, const QList<PendingWrite> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key)
            return false;
    }
    return true;
}

// Besides the id, read_at is compared so that marking a notification as read counts as a change.
bool sameNotifications(const std::vector<Json> &a, const std::vector<Json> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (fieldOf(a[i], "id") != fieldOf(b[i], "id") || fieldOf(a[i], "read_at") != fieldOf(b[i], "read_at"))
            return false;
    }
    return true;
}

} // namespace

// Fails as a whole at the first bad element: [{"id": 1}, 5] throws and yields no rows, while []
// gives an empty vector.
std::vector<Json> workspaceRows(const Json &answer)
{
    if (!answer.is_array())
        throw FormatError(QStringLiteral("A resposta do servidor não é uma lista de registos."));
    std::vector<Json> rows;
    rows.reserve(answer.size());
    for (const Json &element : answer) {
        if (!element.is_object())
            throw FormatError(QStringLiteral("A resposta do servidor contém um registo inválido."));
        rows.push_back(element);
    }
    return rows;
}

WorkspaceController::WorkspaceController(WorkspaceSession &session, SearchText searchText,
                                         std::chrono::milliseconds pollInterval, QDate today, QObject *parent)
    : QObject(parent), m_session(session), m_searchText(std::move(searchText)), m_pollInterval(pollInterval),
      m_dashboardRange(dashboardMonth(today)), m_pendingTimer(new QTimer(this))
{
    // The tick re-arms the timer after its reads end, so polls do not pile up: a 3 s interval with
    // 2 s of reads starts ticks about 5 s apart.
    m_pendingTimer->setSingleShot(true);
    connect(m_pendingTimer, &QTimer::timeout, this, [this] { pollTick(); });
}

WorkspaceController::~WorkspaceController()
{
    // Runs while the timer child still exists; ~QObject deletes it only afterwards.
    dispose();
}

Repository &WorkspaceController::api() const
{
    return m_session.api();
}

bool WorkspaceController::pollArmed() const
{
    return m_pendingTimer->isActive();
}

void WorkspaceController::notifyChanged()
{
    if (!m_disposed)
        emit changed();
}

void WorkspaceController::stopLoading()
{
    m_loading = false;
    m_refreshing = false;
    notifyChanged();
}

QCoro::Task<> WorkspaceController::open(QString route)
{
    // Clearing both rows and metrics keeps the old route's data off the new page and lets load()
    // try the cache first.
    m_route = std::move(route);
    m_offset = 0;
    m_rows.clear();
    m_metrics = Json::object();
    notifyChanged();
    schedulePendingRefresh();
    co_await load();
}

QCoro::Task<> WorkspaceController::load()
{
    const QPointer<WorkspaceController> self = this;
    // Makes older loads stale: if load 4 is suspended when load 5 starts, 4 resumes, sees 4 != 5
    // and leaves without writing.
    const int generation = ++m_generation;
    const QString route = m_route;
    const bool ownData = routeLoadsOwnData(route);

    // An empty page shows this run's copy of the same reads at once.
    if (liveReadSucceeded() && m_rows.empty() && m_metrics.empty() && !ownData) {
        // A failed cache read is ignored because the live read follows and reports its own
        // failure.
        try {
            co_await fetch(api().cacheOnly(), route, generation);
        } catch (...) {
        }
        if (!self || m_disposed || generation != m_generation)
            co_return;
    }

    // Full loading is shown only when there is nothing to display; with rows, metrics or
    // unconfirmed writes present, the load counts as a refresh. One of the two flags is set, not
    // both.
    m_loading = m_rows.empty() && m_metrics.empty() && m_pending.isEmpty();
    m_refreshing = !m_loading;
    m_error.reset();
    notifyChanged();

    if (ownData) {
        // The route's screen reads for itself: only the unconfirmed writes.
        co_await refreshPending();
        // No disposed test is needed, since dispose() also raises the generation.
        if (self && generation == m_generation)
            stopLoading();
        co_return;
    }

    try {
        // If verification throws, the live read is not started; the data already shown stays
        // beside the error.
        co_await m_session.verify();
        if (!self || m_disposed || generation != m_generation)
            co_return; // the newer load owns the flags
        co_await fetch(api(), route, generation);
    } catch (const std::exception &failure) {
        if (self && !m_disposed && generation == m_generation)
            m_error = feedbackMessage(failure);
    } catch (...) {
        if (self && !m_disposed && generation == m_generation)
            m_error = feedbackMessage(std::current_exception());
    }
    // Reached after success and failure alike, so the newest load clears its flags in both cases.
    if (self && !m_disposed && generation == m_generation)
        stopLoading();
}

QCoro::Task<> WorkspaceController::fetch(Repository &repository, QString route, int generation)
{
    const QPointer<WorkspaceController> self = this;
    // This route has no endpoint of its own; its content is the unconfirmed writes read below.
    const bool pendingRoute = route == u"pending";
    const QString path = pendingRoute ? QString()
                                      : routeEndpoint(route, m_offset, dashboardPeriodQuery(m_dashboardRange),
                                                      m_searchText ? m_searchText() : QString());
    // All three start now and run side by side.
    QCoro::Task<Json> notificationRead = notificationsOrNone(repository);
    QCoro::Task<QList<PendingWrite>> pendingRead = pendingOr(repository, m_pending);
    std::optional<QCoro::Task<Json>> routeRead;
    if (!pendingRoute)
        routeRead.emplace(readRoute(repository, path));

    // Awaiting in turn costs about as long as the slowest read: 200, 50 and 80 ms take roughly 200
    // ms. If the route read throws, nothing is applied, and the two side reads catch their own
    // failures.
    Json routeAnswer;
    if (routeRead)
        routeAnswer = co_await std::move(*routeRead);
    Json notificationAnswer = co_await std::move(notificationRead);
    QList<PendingWrite> pendingAnswer = co_await std::move(pendingRead);
    // One test is enough for the rest of the function, because nothing suspends after it.
    if (!self || m_disposed || generation != m_generation)
        co_return;

    std::vector<Json> notifications;
    try {
        notifications = workspaceRows(notificationAnswer);
    } catch (const FormatError &) {
        // A malformed side answer counts like a failed side read.
    }
    // Checked before anything is applied, so a wrong shape changes nothing.
    std::vector<Json> rows;
    Json metrics;
    if (!pendingRoute) {
        if (routeShowsMetrics(route)) {
            if (!routeAnswer.is_object())
                throw FormatError(QStringLiteral("A resposta do servidor não é um objecto."));
            metrics = routeAnswer;
        } else {
            rows = workspaceRows(routeAnswer);
        }
    }
    // Everything is assigned before the signal, so a listener does not see new rows beside old
    // notifications.
    m_notifications = std::move(notifications);
    m_pending = std::move(pendingAnswer);
    if (!pendingRoute) {
        if (routeShowsMetrics(route))
            m_metrics = std::move(metrics);
        else
            m_rows = std::move(rows);
    }
    notifyChanged();
}

QCoro::Task<> WorkspaceController::refreshPending()
{
    if (!watching())
        co_return;
    const QPointer<WorkspaceController> self = this;
    try {
        QList<PendingWrite> answer = co_await api().pending();
        if (!self || m_disposed)
            co_return;
        // An unchanged answer emits nothing, which spares listeners an update at every tick.
        if (sameKeys(answer, m_pending))
            co_return;
        m_pending = std::move(answer);
        notifyChanged();
    } catch (...) {
    }
}

QCoro::Task<> WorkspaceController::refreshNotifications()
{
    if (!watching())
        co_return;
    const QPointer<WorkspaceController> self = this;
    try {
        const Json answer = co_await api().get(kPolledNotifications);
        if (!self || m_disposed)
            co_return;
        // A malformed answer throws here, before the assignment, so the previous list survives.
        std::vector<Json> notifications = workspaceRows(answer);
        if (sameNotifications(notifications, m_notifications))
            co_return;
        m_notifications = std::move(notifications);
        notifyChanged();
    } catch (...) {
    }
}

void WorkspaceController::schedulePendingRefresh()
{
    // Stopping first matters when not watching: an already armed timer must not fire.
    m_pendingTimer->stop();
    if (watching())
        m_pendingTimer->start(m_pollInterval);
}

QCoro::Task<> WorkspaceController::pollTick()
{
    // A tick still running re-arms the poll itself when it ends.
    if (m_tickRunning)
        co_return;
    const QPointer<WorkspaceController> self = this;
    m_tickRunning = true;
    // Both reads start before either is awaited, so they overlap.
    QCoro::Task<> pending = refreshPending();
    QCoro::Task<> notifications = refreshNotifications();
    co_await std::move(pending);
    co_await std::move(notifications);
    if (!self)
        co_return;
    m_tickRunning = false;
    if (watching())
        schedulePendingRefresh();
}

void WorkspaceController::setForeground(bool foreground)
{
    // Set before anything else so that a tick still running does not re-arm the timer in the
    // background.
    m_foreground = foreground;
    if (!foreground) {
        m_pendingTimer->stop();
        return;
    }
    // The discarded tasks keep running; both catch their failures, so no exception is lost.
    refreshPending();
    refreshNotifications();
    if (!m_loading && !m_busy)
        load();
    schedulePendingRefresh();
}

QCoro::Task<Json> WorkspaceController::write(QString method, QString path, Json body)
{
    // Failures reach the caller. No member is used after the await, so the answer is returned even
    // if the controller was disposed meanwhile.
    Json answer = co_await api().write(std::move(method), std::move(path), std::move(body));
    co_return answer;
}

QCoro::Task<QByteArray> WorkspaceController::download(QString path)
{
    QByteArray bytes = co_await api().bytes(std::move(path));
    co_return bytes;
}

void WorkspaceController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    // Turns every suspended load stale, so its late answer is dropped.
    ++m_generation;
    m_pendingTimer->stop();
}
