/*
 * Creates the screen for a route family and later feeds it the page's current state. The factory
 * returns a function that picks the screen, gives it the page's services and action objects, and
 * connects its pager if it has one. After that, syncWorkspaceBody() recognises the screen by its
 * type and hands it the offset, loading flag, metrics, route or pending writes it needs. Callbacks
 * kept by the screens hold a QPointer to the page rather than a bare pointer.
 */
#include "features/workspace/presentation/page/workspace_bodies.h"

#include "features/auth/application/session_view_model.h"
#include "features/credit/presentation/stages/credit_stages_view.h"
#include "features/credit/presentation/stages/stage_screen_wiring.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/domain/default_settings.h"
#include "features/workspace/application/workspace_controller.h"
#include "features/workspace/presentation/page/settings_route_body.h"
#include "features/workspace/presentation/page/workspace_page.h"
#include "features/workspace/presentation/pending/pending_writes_view.h"
#include "features/workspace/presentation/records/accounting_periods_body.h"
#include "features/workspace/presentation/records/client_screen.h"
#include "features/workspace/presentation/records/records_list.h"
#include "features/workspace/presentation/records/reports_summary.h"

#include <QPointer>

namespace {

// The pager's request: the page moves to that offset and loads it.
void followPager(QWidget *screen, WorkspacePage &page)
{
    const QPointer<WorkspacePage> target = &page;
    const auto move = [target](int offset) {
        // A request is dropped when the page is gone or a write is under way.
        if (!target || target->busy())
            return;
        // A step back past the start is held at the first row: a requested offset of -50 becomes
        // 0.
        target->controller().setOffset(std::max(0, offset));
        target->load();
    };
    // The screen is also the connection's context object, so the connection ends with the screen.
    // A screen of another type gets no connection.
    if (auto *list = qobject_cast<RecordsList *>(screen))
        QObject::connect(list, &RecordsList::pageRequested, list, move);
    else if (auto *clients = qobject_cast<ClientScreen *>(screen))
        QObject::connect(clients, &ClientScreen::pageRequested, clients, move);
}

// The role code the credit screens compare; a profile without a role works
// as an operator.
QString creditRoleOf(const WorkspaceSession &session)
{
    const QString code = workspaceRoleCode(session.workspaceRole());
    return code.isEmpty() ? QStringLiteral("operator") : code;
}

} // namespace

RouteBodyFactory workspaceBodyFactory(FileService &files, std::function<QDate()> today)
{
    return [&files, today = std::move(today)](RouteBodyFamily family, const QString &route, WorkspaceHost &host)
               -> QWidget * {
        // The host interface alone does not offer the controller, the action objects or the
        // settings used below, so a host that is not a WorkspacePage gets null.
        auto *page = dynamic_cast<WorkspacePage *>(&host);
        if (!page)
            return nullptr;
        // No parent is named for the screens here; the page adds the result to its body layout,
        // which gives it one.
        QWidget *screen = nullptr;
        switch (family) {
        case RouteBodyFamily::recordList:
            screen = new RecordsList(host, page->creditActions(), page->rowActionHooks());
            break;
        case RouteBodyFamily::clients:
            screen = new ClientScreen(host, page->creditActions(), page->rowActionHooks());
            break;
        case RouteBodyFamily::accountingPeriods:
            screen = new AccountingPeriodsBody(host, page->creditActions(), page->rowActionHooks(), today);
            break;
        case RouteBodyFamily::reportsSummary:
            screen = new ReportsSummary(host, files);
            break;
        case RouteBodyFamily::settings:
            // The settings screen follows the page's settings controller itself.
            return new SettingsRouteBody(page->institutionSettings(), page->dialogs(), files, page->session().manager(),
                                         routeBodyArgument(route, family) == u"general");
        case RouteBodyFamily::creditStages: {
            auto *stages = new CreditStagesView(host.api(), route, creditRoleOf(host.session()), host.dialogs());
            // The flows run later than this call, when the page may be gone; the function below
            // then answers with the default settings.
            const QPointer<WorkspacePage> target = page;
            // Documents carry the institution's saved settings, never a draft.
            stages->setFlows(stageScreenFlows(*stages, files, [target] {
                return target ? target->institutionSettings().saved() : defaultSettings();
            }));
            screen = stages;
            break;
        }
        case RouteBodyFamily::pending: {
            const QPointer<WorkspacePage> target = page;
            // The view reports its own work through this function, so the whole page counts as
            // busy while a pending write is handled.
            screen = new PendingWritesView(host, [target](bool busy) {
                if (target)
                    target->setBusy(busy);
            });
            break;
        }
        // Null tells the page to mount its preparing body instead.
        default:
            return nullptr;
        }
        // Screens that left the switch by a break arrive here; only the record list and the client
        // screen have a pager to connect.
        followPager(screen, *page);
        return screen;
    };
}

// The type tests stand in for a common interface. A screen that matches none of them, such as the
// settings screen, is left as it is.
void syncWorkspaceBody(QWidget *screen, WorkspacePage &page)
{
    const WorkspaceController &controller = page.controller();
    const bool loading = controller.loading();
    if (auto *list = qobject_cast<RecordsList *>(screen))
        list->sync(controller.offset(), loading);
    else if (auto *clients = qobject_cast<ClientScreen *>(screen))
        clients->sync(controller.offset(), loading);
    else if (auto *periods = qobject_cast<AccountingPeriodsBody *>(screen))
        periods->sync(loading);
    else if (auto *reports = qobject_cast<ReportsSummary *>(screen))
        reports->sync(controller.metrics());
    else if (auto *stages = qobject_cast<CreditStagesView *>(screen))
        stages->setRoute(controller.route());
    else if (auto *pending = qobject_cast<PendingWritesView *>(screen)) {
        // The list is handed over only when it differs, so repeated syncs do not refill the view;
        // sync() still runs each time.
        if (pending->pending() != controller.pending())
            pending->setPending(controller.pending());
        pending->sync();
    }
}
