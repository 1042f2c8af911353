/*
 * Serves a visitor without a session from fixed answers built in memory. Reads give a profile, a
 * dashboard of zeros or an empty list, while operations that would change or download something
 * fail with one read-only failure.
 */
#include "core/api/guest_repository.h"

#include "core/domain/errors.h"

namespace {

ApiFailure readOnly()
{
    return ApiFailure(QStringLiteral("O modo visitante é somente leitura. Entre para realizar operações."), 403);
}

Json guestProfile()
{
    Json profile = Json::object();
    profile["id"] = "guest";
    profile["name"] = "Visitante";
    profile["email"] = "visitante@orbalend.local";
    profile["role"] = "operator";
    profile["active"] = true;
    profile["guest"] = true;
    return profile;
}

Json demoDashboard()
{
    Json dashboard = Json::object();
    dashboard["clients"] = 0;
    dashboard["pending_requests"] = 0;
    dashboard["outstanding_cents"] = 0;
    dashboard["overdue_cents"] = 0;
    dashboard["disbursed_this_month_cents"] = 0;
    dashboard["collected_this_month_cents"] = 0;
    dashboard["currencies"] = Json::array();
    dashboard["demo"] = true;
    return dashboard;
}

} // namespace

QCoro::Task<Json> GuestRepository::get(QString path)
{
    // The query is cut off before matching, so `/dashboard?month=1` is still the dashboard.
    const QString pathOnly = path.section(u'?', 0, 0);
    if (pathOnly == QLatin1String("/me"))
        co_return guestProfile();
    if (pathOnly == QLatin1String("/dashboard"))
        co_return demoDashboard();
    // Any other path, known or not, reads as an empty list rather than failing.
    co_return Json::array();
}

QCoro::Task<Json> GuestRepository::write(QString, QString, Json)
{
    // The `co_return` after the throw is never reached, but it makes the function a coroutine: the
    // failure then travels in the task instead of escaping from the call itself.
    throw readOnly();
    co_return Json();
}

QCoro::Task<QByteArray> GuestRepository::bytes(QString)
{
    throw readOnly();
    co_return QByteArray();
}

QCoro::Task<QList<PendingWrite>> GuestRepository::pending()
{
    // Writes are refused, so none can be waiting.
    co_return QList<PendingWrite>{};
}

QCoro::Task<Json> GuestRepository::retry(PendingWrite)
{
    throw readOnly();
    co_return Json();
}

QCoro::Task<QString> GuestRepository::cancel(PendingWrite)
{
    throw readOnly();
    co_return QString();
}
