#pragma once

#include "core/widgets/controller_binding.h"
#include "features/workspace/application/workspace_host.h"
#include "features/workspace/domain/areas.h"
#include "features/workspace/domain/dashboard_period.h"
#include "features/workspace/domain/route_access.h"
#include "features/workspace/presentation/page/route_body_family.h"
#include "features/workspace/presentation/page/workspace_page_services.h"
#include "features/workspace/presentation/page/workspace_width.h"
#include "features/workspace/presentation/records/row_action_runner.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class ApiActivityBar;
class ClientActions;
class CreditActions;
class CenteredLoadingState;
class InstitutionSettingsController;
class AccountMenuActions;
class NotificationBell;
class SideBar;
class WorkspaceNotifications;
class WorkspaceTopBar;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SavingIndicator;
class WorkspaceController;

// The main screen after sign-in, one per signed-in user and role: it owns
// the workspace controller and the institution settings of the session's
// institution, selects routes under the role's access rules, mounts the
// route's body, follows the application's lifecycle and is the host that
// every screen and action object writes and reports through.
//
// Object names: "workspacePage", "workspaceSearch", "workspaceSearchButton",
// "workspaceBody" (the area the body sits in), "workspaceActivityBar",
// "workspaceDrawer", the body's own ("routeLoading", "routePreparing" ...).
class WorkspacePage final : public QWidget, public WorkspaceHost
{
    Q_OBJECT

public:
    // `session` is not owned and must outlive the page.
    WorkspacePage(WorkspaceSession &session, WorkspacePageServices services, QWidget *parent = nullptr);
    ~WorkspacePage() override;

    // WorkspaceHost
    QCoro::Task<> mutate(QString method, QString path, Json body) override;
    QCoro::Task<> feedback(QString message, bool success, QString title) override;
    QCoro::Task<> details(Json record, QString title = QStringLiteral("Detalhes")) override;
    QCoro::Task<> load() override;
    void refresh(std::function<void()> change) override;
    QCoro::Task<> create() override;
    QCoro::Task<> select(QString route) override;
    void selectClientCategory(QString label) override;
    bool canAccess(const QString &route) const override;
    Repository &api() override;
    WorkspaceSession &session() override;
    DialogService &dialogs() override;
    QWidget *dialogParent() override;
    QPointer<QObject> lifetime() override;
    bool mounted() const override;
    QString route() const override;
    const std::vector<Json> &rows() const override;
    bool busy() const override;
    QString clientCategory() const override { return m_clientCategory; }
    QString clientStatusFilter() const override { return m_clientStatusFilter; }
    void setClientStatusFilter(QString label) override { m_clientStatusFilter = std::move(label); }

    WorkspaceController &controller() const { return *m_controller; }
    // The action objects the page hands its screens.
    CreditActions &creditActions() const { return *m_credit; }
    ClientActions &clientActions() const { return *m_clients; }
    // The row menus' hooks: the user access form, the clipboard, the
    // institution's name.
    RowActionHooks rowActionHooks();
    // Sets the busy flag of a write that runs outside `mutate` (a retry of
    // an unconfirmed write) and brings the page up to date.
    void setBusy(bool busy);
    InstitutionSettingsController &institutionSettings() const { return *m_institutionSettings; }
    RouteAccess access() const;
    const std::optional<QStringList> &roleScope() const { return m_roleScope; }
    // The account menu's organisation: the profile's, else the resolved one,
    // else "Organização actual".
    QString profileOrganizationName() const;
    QString resolvedOrganizationName() const { return m_organizationName; }
    QString pageTitle() const;
    WorkspaceWidth widthClass() const { return m_width; }
    bool drawerOpen() const;
    RouteBodyFamily bodyFamily() const { return m_bodyFamily; }
    // The body shown now: the loading placeholder or the route's screen.
    QWidget *body() const;
    // Whether the search box stands above the body.
    bool searchBoxShown() const;

    // Opens or closes the drawer of a narrow window.
    void setDrawerOpen(bool open);
    // Runs the search box's search: first page, then load.
    void search();
    // The dashboard's period choice: stored, then the dashboard read again.
    void setDashboardPeriod(DashboardPeriod period);
    // The side bar's choices.
    QCoro::Task<> selectArea(Area area);
    QCoro::Task<> selectSubmodule(QString label);

    // Ctrl+K (Cmd+K on macOS) and the top bar's search call it; the page's
    // own opener is the search dialog over the routes the role may open.
    void setSearchOpener(std::function<void()> openSearch) { m_openSearch = std::move(openSearch); }
    // Opens the search dialog; its answer opens a route with the text in
    // the search box.
    QCoro::Task<> openSearchDialog();
    // Opens `route` with `text` in its search box, searched.
    QCoro::Task<> openWithSearch(QString route, QString text);
    // Drops the notification centre down from the top bar.
    QCoro::Task<> openNotificationCenter();
    WorkspaceNotifications &notifications() const { return *m_notifications; }
    WorkspaceTopBar *topBar() const { return m_topBar; }
    SideBar *sideBar() const { return m_sideBar; }
    // The help bubble floats over the page; the page takes ownership.
    void setHelpBubble(QWidget *bubble);

    // The organisation switch: the server selects `organizationId`, the
    // profile is read again, and a changed organisation is announced so that
    // a fresh workspace replaces this one. Failures end in the feedback
    // dialog "Operação não concluída".
    QCoro::Task<> switchOrganization(QString organizationId);
    // The organisation this page was opened for.
    const QString &organizationId() const { return m_organizationId; }

signals:
    // The session now belongs to another organisation than this page's.
    void organizationSwitched();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void start();
    void sync();
    void syncBody();
    void syncLayout();
    QWidget *createBody(RouteBodyFamily family);
    QCoro::Task<> initializeInstitutionSettings();
    QCoro::Task<> resolveOrganizationName();
    QCoro::Task<> loadRoleScope();
    QCoro::Task<> runSelect(QString route);
    void openSearch();

    WorkspaceSession &m_session;
    WorkspacePageServices m_services;
    ControllerBinding m_binding;
    WorkspaceController *m_controller = nullptr;
    std::unique_ptr<InstitutionSettingsController> m_institutionSettings;
    std::unique_ptr<CreditActions> m_credit;
    std::unique_ptr<ClientActions> m_clients;
    std::optional<QStringList> m_roleScope;
    QString m_organizationName;
    QString m_organizationId;
    QString m_clientCategory = QStringLiteral("Indivíduos");
    QString m_clientStatusFilter = QStringLiteral("Todos");
    std::function<void()> m_openSearch;
    WorkspaceWidth m_width;

    SideBar *m_sideBar = nullptr;
    QWidget *m_drawerPanel = nullptr;
    WorkspaceTopBar *m_topBar = nullptr;
    NotificationBell *m_bell = nullptr;
    std::unique_ptr<AccountMenuActions> m_accountActions;
    std::unique_ptr<WorkspaceNotifications> m_notifications;
    // The notifications as the page holds them: the controller's latest
    // read, replaced by the centre's marks until the next read.
    std::vector<Json> m_notificationList;
    std::vector<Json> m_readNotifications;
    ApiActivityBar *m_activityBar = nullptr;
    QWidget *m_content = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_searchRow = nullptr;
    QLineEdit *m_searchBox = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    SavingIndicator *m_savingIndicator = nullptr;
    QPointer<QWidget> m_helpBubble;
    // The route's screen, kept (hidden) while the loading placeholder stands
    // in for it, so that a reload of the same screen does not recreate it.
    QPointer<QWidget> m_screen;
    RouteBodyFamily m_screenFamily = RouteBodyFamily::loading;
    QString m_screenArgument;
    CenteredLoadingState *m_loadingBody = nullptr;
    RouteBodyFamily m_bodyFamily = RouteBodyFamily::loading;
    bool m_mounted = true;
};
