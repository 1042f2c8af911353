/*
 * Hosts the signed-in workspace: it builds the navigation, top bar, search row and body area once,
 * then swaps the body as the route changes. Route choices go through select(), which checks busy
 * state, access and unsaved settings before the controller opens the route. Changes in the
 * controller or session lead back to sync(), which copies their state into the bars and ends in
 * syncBody(), where the screen is kept, hidden or replaced. Several coroutines keep a QPointer to
 * the page, because it may be destroyed while they wait. Construction ends with start(), once the
 * widgets that sync() writes to exist.
 */
#include "features/workspace/presentation/page/workspace_page.h"

#include "app/theme/widgets/brand_watermark_overlay.h"
#include "app/theme/widgets/centered_loading_state.h"
#include "core/api/api_activity.h"
#include "core/api/repository.h"
#include "core/application/failure_message.h"
#include "core/domain/clock.h"
#include "core/domain/json_reading.h"
#include "core/platform/lifecycle_source.h"
#include "core/widgets/api_activity_indicator.h"
#include "core/widgets/operation_feedback.h"
#include "features/auth/application/session_view_model.h"
#include "features/auth/domain/user_profile.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_controller.h"
#include "features/workspace/application/organization_directory.h"
#include "features/workspace/application/role_scope_commands.h"
#include "features/workspace/application/workspace_controller.h"
#include "features/workspace/domain/route_keys.h"
#include "features/workspace/domain/submodule_choice.h"
#include "features/workspace/domain/workspace_sections.h"
#include "features/workspace/presentation/page/leave_guard.h"
#include "features/workspace/presentation/page/route_bodies.h"
#include "features/notifications/application/workspace_notifications.h"
#include "features/notifications/presentation/notification_bell.h"
#include "features/notifications/presentation/show_notification_center.h"
#include "features/search/presentation/open_search.h"
#include "features/search/presentation/search_field.h"
#include "features/help/presentation/help_bubble.h"
#include "features/updates/presentation/update_card.h"
#include "features/updates/updates_module.h"
#include "features/workspace/presentation/chrome/account_menu_actions.h"
#include "features/workspace/presentation/chrome/organization_switch.h"
#include "features/workspace/presentation/chrome/side_bar.h"
#include "features/workspace/presentation/chrome/theme_change.h"
#include "features/workspace/presentation/chrome/top_bar_layout.h"
#include "features/workspace/presentation/chrome/workspace_top_bar.h"
#include "features/workspace/presentation/page/workspace_search_areas.h"
#include "features/workspace/presentation/pending/pending_write_reading.h"
#include "features/workspace/presentation/page/workspace_bodies.h"
#include "features/workspace/presentation/actions/client_actions.h"
#include "features/workspace/presentation/actions/credit_actions.h"
#include "features/workspace/presentation/chrome/user_access_form.h"
#include "features/workspace/presentation/records/record_creation.h"
#include "features/workspace/presentation/records/record_details.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The first width is for the panel floating over the content of a narrow window, the second for
// the same panel docked in a wide one.
constexpr int kDrawerWidth = 280;
constexpr int kDockWidth = 240;

// A session without a profile is read as an empty object, so callers test for empty fields and
// never for a missing profile.
UserProfile profileOf(const WorkspaceSession &session)
{
    return UserProfile(session.profile().value_or(Json::object()));
}

} // namespace

// The session is held by reference and must outlive the page. The binding gets sync() as its
// callback, which is how controller changes reach the widgets.
WorkspacePage::WorkspacePage(WorkspaceSession &session, WorkspacePageServices services, QWidget *parent)
    : QWidget(parent), m_session(session), m_services(std::move(services)), m_binding(this, [this] { sync(); })
{
    setObjectName(QStringLiteral("workspacePage"));
    setAutoFillBackground(true);
    // The page lays itself out down to narrow windows; its children's
    // preferred sizes must not hold the window wider.
    setMinimumSize(320, 360);
    // The controller asks for the search text when it needs it. The box is created further down,
    // so the function answers an empty text until then. The date is taken after conversion to
    // local time: at 23:30 UTC, a user at UTC+1 already gets the next day.
    m_controller = m_binding.bindController(std::make_unique<WorkspaceController>(
        m_session, [this] { return m_searchBox ? m_searchBox->text() : QString(); }, m_services.pollInterval,
        m_services.clock.nowUtc().toLocalTime().date()));
    m_credit = std::make_unique<CreditActions>(*this);
    m_clients = std::make_unique<ClientActions>(*this);

    // The side bar receives a question, not a fixed list of routes, so loadRoleScope() can narrow
    // the access later and only has to call refreshAccess().
    m_sideBar = new SideBar([this](const QString &route) { return canAccess(route); },
                            SideBarCallbacks{
                                [this](Area area) {
                                    // In a drawer the choice first closes it.
                                    if (!m_width.wide)
                                        setDrawerOpen(false);
                                    selectArea(area);
                                },
                                [this](const QString &label) {
                                    if (!m_width.wide)
                                        setDrawerOpen(false);
                                    selectSubmodule(label);
                                },
                                [this] {
                                    // The manual check needs both the update service and the
                                    // launcher; without either, the click does nothing.
                                    if (m_services.updates && m_services.launcher)
                                        checkForUpdates(m_services.dialogs, QPointer<QWidget>(this), *m_services.updates,
                                                        *m_services.launcher, makerWebsiteName());
                                },
                            },
                            this);
    if (m_services.updates && m_services.launcher)
        m_sideBar->setUpdateCard(new UpdateCard(*m_services.updates, *m_services.launcher));
    m_drawerPanel = new QWidget(this);
    m_drawerPanel->setObjectName(QStringLiteral("workspaceDrawer"));
    // In a narrow window the panel lies over the content, so it has to paint its own background.
    m_drawerPanel->setAutoFillBackground(true);
    auto *drawerLayout = new QVBoxLayout(m_drawerPanel);
    drawerLayout->setContentsMargins(0, 0, 0, 0);
    drawerLayout->addWidget(m_sideBar);

    // The notification object reads and replaces the page's list through these two functions. The
    // setter ends in sync(), so the bell's count follows a changed mark at once.
    m_notifications = std::make_unique<WorkspaceNotifications>(
        *this,
        NotificationListAccess{[this] { return m_notificationList; },
                               [this](std::vector<Json> list) {
                                   m_notificationList = std::move(list);
                                   sync();
                               }},
        m_services.clock);
    // Only the listing step is taken from the directory's set. The switch itself is
    // switchOrganization(), so its failure dialog and its organizationSwitched() signal also apply
    // to a choice made in the account menu.
    m_accountActions = std::make_unique<AccountMenuActions>(
        *this, [this](Json changes) { this->session().mergeGuestProfile(changes); },
        [this] { return profileOrganizationName(); },
        OrganizationSwitchSteps{
            directorySwitchSteps(*this, {}).listOrganizations,
            // The page's own switch: the root then opens a fresh workspace.
            [this](QString id) { return switchOrganization(std::move(id)); },
            {},
        });
    m_topBar = new WorkspaceTopBar(
        TopBarCallbacks{
            [this](const QString &route) { select(route); },
            [this] { openSearch(); },
            [this] { setDrawerOpen(true); },
            [this](const QString &value) { m_accountActions->run(value); },
            [this](ThemeMode mode) {
                // The settings controller is created later, in start(); the lambda looks it up
                // when the user picks a theme, not when the bar is built.
                changeTheme(mode, m_services.onThemeChange, QPointer<InstitutionSettingsController>(m_institutionSettings.get()));
            },
            [this] { return m_session.profile().value_or(Json::object()); },
            [this] { return profileOrganizationName(); },
        },
        this);
    auto *searchField = new WorkspaceSearchField;
    connect(searchField, &WorkspaceSearchField::activated, this, &WorkspacePage::openSearch);
    m_topBar->setSearchField(searchField);
    m_bell = new NotificationBell;
    connect(m_bell, &NotificationBell::clicked, this, [this] { openNotificationCenter(); });
    m_topBar->setBell(m_bell);
    // openSearch() calls through this member, so the top bar, the search field and the Ctrl+K
    // shortcut all reach the same dialog behind the same busy test.
    m_openSearch = [this] { openSearchDialog(); };
    m_activityBar = new ApiActivityBar(apiActivity(), ActivityListener::defaultDelay, this);
    m_activityBar->setObjectName(QStringLiteral("workspaceActivityBar"));

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("workspaceContent"));
    auto *watermark = new BrandWatermarkOverlay(m_content);
    m_scroll = new QScrollArea(m_content);
    m_scroll->setObjectName(QStringLiteral("workspaceScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("workspaceBody"));
    auto *innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(20, 20, 20, 20);
    innerLayout->setSpacing(0);

    m_searchRow = new QWidget(inner);
    auto *searchLayout = new QHBoxLayout(m_searchRow);
    searchLayout->setContentsMargins(0, 16, 0, 16);
    m_searchBox = new QLineEdit(m_searchRow);
    m_searchBox->setObjectName(QStringLiteral("workspaceSearch"));
    m_searchBox->setPlaceholderText(QStringLiteral("Pesquisar"));
    m_searchBox->setAccessibleName(QStringLiteral("Pesquisar"));
    auto *searchButton = new QPushButton(QStringLiteral("Pesquisar"), m_searchRow);
    searchButton->setObjectName(QStringLiteral("workspaceSearchButton"));
    searchLayout->addWidget(m_searchBox, 1);
    searchLayout->addWidget(searchButton);
    connect(m_searchBox, &QLineEdit::returnPressed, this, &WorkspacePage::search);
    connect(searchButton, &QPushButton::clicked, this, &WorkspacePage::search);
    innerLayout->addWidget(m_searchRow);
    innerLayout->addSpacing(20);
    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    // The placeholder is made once and stays in the body layout. syncBody() shows either it or the
    // mounted screen, never both.
    m_loadingBody = new CenteredLoadingState(QString(), 360, inner);
    m_loadingBody->setObjectName(QStringLiteral("routeLoading"));
    m_loadingBody->hide();
    m_bodyLayout->addWidget(m_loadingBody);
    innerLayout->addLayout(m_bodyLayout, 1);
    m_scroll->setWidget(inner);

    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(m_scroll);
    watermark->lower();
    // Created after the scroll area and put in no layout, so it stacks above the scrolled content
    // without taking space from it.
    m_savingIndicator = new SavingIndicator(apiActivity(), m_content);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_topBar);
    column->addWidget(m_activityBar);
    column->addWidget(m_content, 1);
    // syncLayout() casts the page's layout back to QHBoxLayout, so the outermost layout must keep
    // this type.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_drawerPanel);
    row->addLayout(column, 1);

    // Tab runs from the navigation through the search to the body.
    setTabOrder(m_sideBar, m_searchBox);
    setTabOrder(m_searchBox, searchButton);

    auto *searchShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    searchShortcut->setObjectName(QStringLiteral("workspaceSearchShortcut"));
    // The shortcut works wherever the focus is within the window, even outside the page's own
    // children.
    searchShortcut->setContext(Qt::WindowShortcut);
    connect(searchShortcut, &QShortcut::activated, this, &WorkspacePage::openSearch);

    // Escape closes an open drawer, as it closes dialogs.
    auto *closeDrawer = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limited to focus inside the page, so another window keeps its own Escape. In a wide window
    // setDrawerOpen() ignores the call.
    closeDrawer->setContext(Qt::WidgetWithChildrenShortcut);
    connect(closeDrawer, &QShortcut::activated, this, [this] { setDrawerOpen(false); });
    // The account strip follows the profile (a new name, a resolved organisation).
    connect(&m_session, &WorkspaceSession::changed, this, &WorkspacePage::sync);

    // Only Resumed counts as foreground; each other state puts the controller in the background.
    connect(&m_services.lifecycle, &LifecycleSource::stateChanged, this,
            [this](LifecycleSource::State state) { m_controller->setForeground(state == LifecycleSource::State::Resumed); });

    // The width class must be known before syncLayout() chooses between dock and drawer, and
    // start() comes last because its sync() writes to the finished widgets.
    m_width = WorkspaceWidth::of(width());
    syncLayout();
    start();
}

WorkspacePage::~WorkspacePage()
{
    // Cleared first, so a change reported while the screen is deleted or the controllers are
    // disposed finds sync() already switched off.
    m_mounted = false;
    // The screens hold the action objects, which go with the page's members.
    delete m_screen.data();
    m_binding.dispose();
    if (m_institutionSettings)
        m_institutionSettings->dispose();
}

void WorkspacePage::start()
{
    const UserProfile profile = profileOf(m_session);
    // Kept as the starting point against which switchOrganization() later decides whether the
    // institution really changed.
    m_organizationId = profile.organizationId();
    const QString actor = profile.name().isEmpty() ? QStringLiteral("Gestor") : profile.name();
    // Must exist before a settings body can be created, since the body factory dereferences it.
    m_institutionSettings = std::make_unique<InstitutionSettingsController>(
        actor, profile.organizationName(), m_session.api(), profile.settingsScope(), m_services.settingsStore,
        m_services.clock);
    m_controller->setRoute(QStringLiteral("dashboard"));
    // The signal connected in the constructor reports later changes only, so a page that opens in
    // the background has to ask once.
    if (!m_services.lifecycle.isForeground())
        m_controller->setForeground(false);
    sync();
    // These QCoro tasks begin to run at the call and carry on after their Task object is dropped.
    // start() therefore returns without waiting, and the reads overlap.
    initializeInstitutionSettings();
    loadRoleScope();
    m_controller->load();
    m_controller->schedulePendingRefresh();
}

// ---- host contract ----------------------------------------------------------

QCoro::Task<> WorkspacePage::mutate(QString method, QString path, Json body)
{
    // A second write during a running one is dropped without a message; nothing is queued.
    if (m_controller->busy())
        co_return;
    const QPointer<WorkspacePage> self = this;
    // Set before the first wait, so the test above already turns away a call that arrives while
    // this one is suspended.
    m_controller->setBusy(true);
    sync();
    // C++ does not allow co_await inside a catch handler, so the exception is stored and the
    // failure dialog is awaited after the block.
    std::exception_ptr failure;
    try {
        co_await m_controller->write(std::move(method), std::move(path), std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    // If the page went away during the write, there is nowhere to show the outcome and no state
    // left to restore.
    if (!self)
        co_return;
    // A failing dialog must not leave the page busy for good, so its exception is held until the
    // busy flag is cleared and the data is read again.
    std::exception_ptr dialogFailure;
    try {
        if (!failure)
            co_await feedback(QStringLiteral("Operação confirmada no servidor."), true,
                              QStringLiteral("Operação confirmada"));
        else
            co_await feedback(feedbackMessage(failure), false, QStringLiteral("Operação não confirmada"));
    } catch (...) {
        dialogFailure = std::current_exception();
    }
    if (self) {
        m_controller->setBusy(false);
        sync();
        // Pending writes and rows are read again after a failure as well as after a success, so
        // the screen shows what the server now holds. The page is tested once more because it may
        // vanish during this wait.
        co_await m_controller->refreshPending();
        if (self)
            co_await load();
    }
    if (dialogFailure)
        std::rethrow_exception(dialogFailure);
}

QCoro::Task<> WorkspacePage::feedback(QString message, bool success, QString title)
{
    const QPointer<QWidget> context = this;
    co_await showFeedbackDialog(m_services.dialogs, context, std::move(message), std::nullopt, success,
                                std::move(title));
}

QCoro::Task<> WorkspacePage::details(Json record, QString title)
{
    co_await openRecordDetails(m_services.dialogs, QPointer<QWidget>(this), std::move(record), std::move(title));
}

QCoro::Task<> WorkspacePage::load()
{
    co_await m_controller->load();
}

// The change runs before sync(), so the redraw already shows it; an empty function only redraws.
void WorkspacePage::refresh(std::function<void()> change)
{
    if (change)
        change();
    sync();
}

QCoro::Task<> WorkspacePage::create()
{
    co_await createRecord(*this, *m_clients);
}

RowActionHooks WorkspacePage::rowActionHooks()
{
    return applicationRowActionHooks([this](Json user) { return editUser(*this, std::move(user)); });
}

// The controller does the bookkeeping; the sync() makes the top bar and the activity bar show the
// new state at once.
void WorkspacePage::setBusy(bool busy)
{
    m_controller->setBusy(busy);
    sync();
}

QCoro::Task<> WorkspacePage::select(QString route)
{
    // A busy page or a route the role may not open ends the request silently, so callers that
    // depend on the move must compare the route afterwards, as openWithSearch() does.
    if (m_controller->busy() || !canAccess(route))
        co_return;
    const QPointer<WorkspacePage> self = this;
    const QString current = m_controller->route();
    // Only these two routes ask before they are left; "general-settings" does not. Choosing the
    // route that is already open is not leaving, so it asks nothing.
    if ((current == u"settings" || current == u"organization-settings") && route != current) {
        // The cast goes sideways from the widget to the guard interface. A screen without that
        // interface, such as the preparing body, can be left freely.
        if (auto *guard = dynamic_cast<LeaveGuard *>(m_screen.data())) {
            const bool mayLeave = co_await guard->requestLeave();
            if (!self || !mayLeave)
                co_return;
        }
    }
    // The controller reads this box through the function given in the constructor, so the old
    // route's text has to be gone before the new route opens.
    m_searchBox->clear();
    co_await m_controller->open(std::move(route));
}

void WorkspacePage::selectClientCategory(QString label)
{
    m_clientCategory = label;
    select(clientRouteForCategory(label));
}

bool WorkspacePage::canAccess(const QString &route) const
{
    return access().allows(route);
}

Repository &WorkspacePage::api()
{
    return m_session.api();
}

WorkspaceSession &WorkspacePage::session()
{
    return m_session;
}

DialogService &WorkspacePage::dialogs()
{
    return m_services.dialogs;
}

QWidget *WorkspacePage::dialogParent()
{
    return this;
}

// Lets a caller notice after a wait that the page has been destroyed, as the pointer then turns
// null.
QPointer<QObject> WorkspacePage::lifetime()
{
    return QPointer<QObject>(this);
}

// Turns false as the first step of the destructor, before the mounted screen is deleted.
bool WorkspacePage::mounted() const
{
    return m_mounted;
}

QString WorkspacePage::route() const
{
    return m_controller->route();
}

const std::vector<Json> &WorkspacePage::rows() const
{
    return m_controller->rows();
}

bool WorkspacePage::busy() const
{
    return m_controller->busy();
}

// ---- access, names and titles -----------------------------------------------

RouteAccess WorkspacePage::access() const
{
    // Built anew for each question, so a changed role or a newly stored scope counts from the next
    // call on.
    return RouteAccess(m_session.workspaceRole(), m_roleScope);
}

// The profile's name wins, then the name resolved by resolveOrganizationName(), then a fixed text.
// A profile that carries only an id therefore shows the fixed text until the lookup answers.
QString WorkspacePage::profileOrganizationName() const
{
    const QString fromProfile = profileOf(m_session).organizationName();
    if (!fromProfile.isEmpty())
        return fromProfile;
    if (!m_organizationName.trimmed().isEmpty())
        return m_organizationName.trimmed();
    return QStringLiteral("Organização actual");
}

QString WorkspacePage::pageTitle() const
{
    // The leading colons pick the free function; without them the name would mean this method,
    // which takes no arguments.
    return ::pageTitle(m_controller->route(), [this](const QString &key) { return canAccess(key); });
}

bool WorkspacePage::searchBoxShown() const
{
    return routeShowsSearchBox(m_controller->route());
}

// ---- choices ------------------------------------------------------------------

void WorkspacePage::setDashboardPeriod(DashboardPeriod period)
{
    // Choosing the period that is already set starts no new read.
    if (period == m_controller->dashboardRange())
        return;
    m_controller->setDashboardRange(period);
    // Shows the chosen period right away, without waiting for the read that follows.
    sync();
    load();
}

void WorkspacePage::search()
{
    // A new text has its own pages. Kept at offset 100, a search with three hits would ask beyond
    // its last row.
    m_controller->setOffset(0);
    load();
}

QCoro::Task<> WorkspacePage::selectArea(Area area)
{
    co_await select(routeForArea(area));
}

QCoro::Task<> WorkspacePage::selectSubmodule(QString label)
{
    // A label that matches no submodule leaves both the route and the client category unchanged.
    const std::optional<SubmoduleChoice> choice = submoduleChoice(label);
    if (!choice)
        co_return;
    // Replaced only when the choice names a category; other submodules keep the earlier one.
    if (choice->clientCategory)
        m_clientCategory = *choice->clientCategory;
    co_await select(choice->route);
}

void WorkspacePage::openSearch()
{
    if (m_openSearch && !m_controller->busy())
        m_openSearch();
}

QCoro::Task<> WorkspacePage::openSearchDialog()
{
    // The dialog's answer may come after the page is gone, so the callback tests this pointer
    // before it opens a route.
    const QPointer<WorkspacePage> self = this;
    co_await openWorkspaceSearch(*this, workspaceSearchAreas([this](const QString &route) { return canAccess(route); }),
                                 [self](SearchAnswer answer) {
                                     if (self)
                                         self->openWithSearch(answer.path, answer.query);
                                 });
}

// The parameters are taken by value, because a coroutine keeps copies of those across its waits,
// while a reference could outlive the caller's string.
QCoro::Task<> WorkspacePage::openWithSearch(QString route, QString text)
{
    const QPointer<WorkspacePage> self = this;
    co_await select(route);
    // select() may have refused: the page was busy, the route was closed to the role, or the user
    // stayed on unsaved settings. The text must not land in another route's search box.
    if (!self || m_controller->route() != route || !searchBoxShown())
        co_return;
    // Filled in only now because select() clears the box. The first page is then loaded again with
    // the text in place.
    m_searchBox->setText(text);
    m_controller->setOffset(0);
    co_await load();
}

QCoro::Task<> WorkspacePage::openNotificationCenter()
{
    co_await showNotificationCenter(QPointer<QWidget>(window()), notificationCenterActions(*m_notifications));
}

// The page owns the bubble: a new one replaces and deletes the old, and null just removes it. It
// belongs to no layout, so it is raised above the content here and positioned in resizeEvent().
void WorkspacePage::setHelpBubble(QWidget *bubble)
{
    delete m_helpBubble.data();
    m_helpBubble = bubble;
    if (bubble) {
        bubble->setParent(this);
        bubble->raise();
        bubble->show();
    }
}

// ---- start-up reads -------------------------------------------------------------

QCoro::Task<> WorkspacePage::initializeInstitutionSettings()
{
    const QPointer<WorkspacePage> self = this;
    // Both tasks start at these two calls and run side by side; the awaits below only collect
    // them, so the wait is about as long as the slower one.
    QCoro::Task<> settingsLoad = m_institutionSettings->load();
    QCoro::Task<> nameResolution = resolveOrganizationName();
    co_await std::move(settingsLoad);
    co_await std::move(nameResolution);
    if (!self || m_institutionSettings->message())
        co_return; // a failed load keeps the appearance applied at start-up
    // Applied after both reads have ended, so the result does not depend on which one finished
    // first.
    const QString name = m_organizationName.trimmed();
    if (!name.isEmpty())
        m_institutionSettings->applyOrganizationName(name);
    applyInstitutionSettings(m_institutionSettings->saved());
}

QCoro::Task<> WorkspacePage::resolveOrganizationName()
{
    const QPointer<WorkspacePage> self = this;
    const UserProfile profile = profileOf(m_session);
    // A name in the profile is used as it stands and saves the request.
    if (!profile.organizationName().isEmpty()) {
        m_organizationName = profile.organizationName();
        sync();
        co_return;
    }
    // Without an id there is nothing to look up, and guests are not looked up either; the fallback
    // text then remains.
    if (profile.organizationId().isEmpty() || profile.isGuest())
        co_return;
    try {
        OrganizationDirectory directory(m_session.api());
        const QString name = co_await directory.nameOf(profile.organizationId());
        if (!self || name.isEmpty())
            co_return;
        m_organizationName = name;
        sync();
        m_institutionSettings->applyOrganizationName(name);
        // While the settings are still loading, or when they ended with a message, the appearance
        // is left alone. In the first case initializeInstitutionSettings() applies it once the
        // load is done.
        if (!m_institutionSettings->loading() && !m_institutionSettings->message())
            applyInstitutionSettings(m_institutionSettings->saved());
    } catch (...) {
        // The account menu then shows "Organização actual".
    }
}

QCoro::Task<> WorkspacePage::loadRoleScope()
{
    const QPointer<WorkspacePage> self = this;
    RoleScopeCommands commands(m_session.api());
    const std::optional<QStringList> scope = co_await commands.forRole(m_session.workspaceRole());
    // Without an answer the access rules stay as they were.
    if (!self || !scope)
        co_return;
    // Stored before refreshAccess(), because the side bar then asks canAccess(), which reads this
    // member.
    m_roleScope = scope;
    m_sideBar->refreshAccess();
    sync();
    // A route the scope no longer allows gives way to the first one it does.
    if (!canAccess(m_controller->route()))
        co_await select(access().firstAllowedRoute());
}

QCoro::Task<> WorkspacePage::switchOrganization(QString organizationId)
{
    const QPointer<WorkspacePage> self = this;
    std::exception_ptr failure;
    try {
        OrganizationDirectory directory(m_session.api());
        co_await directory.select(organizationId);
        // The comparison at the end reads the organisation from the session's profile, so the
        // session is verified after the server has taken the choice.
        co_await m_session.verify();
    } catch (...) {
        // Stored for the same reason as in mutate(): the dialog below cannot be awaited inside the
        // handler.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        co_await feedback(feedbackMessage(failure), false, QStringLiteral("Operação não concluída"));
        co_return;
    }
    // Emitted only when the id differs from the one noted in start(); choosing the current
    // organisation again has no effect here.
    if (profileOf(m_session).organizationId() != m_organizationId)
        emit organizationSwitched();
}

// ---- layout and sync --------------------------------------------------------------

bool WorkspacePage::drawerOpen() const
{
    // The docked panel of a wide window is visible too, but does not count as an open drawer.
    return !m_width.wide && m_drawerPanel->isVisible();
}

void WorkspacePage::setDrawerOpen(bool open)
{
    // Keeps a close request from hiding the docked navigation of a wide window.
    if (m_width.wide)
        return;
    m_drawerPanel->setVisible(open);
    if (open) {
        // The floating panel overlaps the content, so it must be raised; the focus follows it so
        // the keyboard works in the navigation at once.
        m_drawerPanel->raise();
        m_sideBar->setFocus();
    }
}

void WorkspacePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const WorkspaceWidth next = WorkspaceWidth::of(event->size().width());
    // The layout is rearranged only when the width class changes, so ordinary resizing in a narrow
    // window does not close an open drawer.
    if (next != m_width) {
        m_width = next;
        syncLayout();
    } else if (!m_width.wide) {
        // The floating panel is outside the layout, so its height has to follow the window by
        // hand.
        m_drawerPanel->setGeometry(0, 0, kDrawerWidth, height());
    }
    // A HelpBubble places itself. Another widget goes to the lower right corner with a margin of
    // 24: on a page of 1000 by 700, one of 60 by 60 lands at 916, 616.
    if (auto *bubble = qobject_cast<HelpBubble *>(m_helpBubble.data()))
        bubble->place();
    else if (m_helpBubble)
        m_helpBubble->move(width() - m_helpBubble->width() - 24, height() - m_helpBubble->height() - 24);
    if (m_topBar)
        m_topBar->setWidths(TopBarWidths::of(event->size().width()));
}

void WorkspacePage::syncLayout()
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    if (m_width.wide) {
        // The constructor has already put the panel in the row, so it is inserted only when it
        // comes back from being a drawer.
        if (row->indexOf(m_drawerPanel) < 0)
            row->insertWidget(0, m_drawerPanel);
        m_drawerPanel->setFixedWidth(kDockWidth);
        m_drawerPanel->show();
    } else {
        // Taken out of the row so that the content gets the full width and the panel can float
        // over it. It starts closed; setDrawerOpen() shows it.
        row->removeWidget(m_drawerPanel);
        m_drawerPanel->setFixedWidth(kDrawerWidth);
        m_drawerPanel->setGeometry(0, 0, kDrawerWidth, height());
        m_drawerPanel->hide();
    }
    m_topBar->setWidths(TopBarWidths::of(width()));
}

void WorkspacePage::sync()
{
    // Late signals can still arrive while the page is being destroyed, when its widgets must no
    // longer be touched.
    if (!m_mounted)
        return;
    const UserProfile profile = profileOf(m_session);
    // Marks made by the user change m_notificationList only. As long as the controller holds the
    // list last read, the two sides stay equal and the marks survive each sync.
    if (m_controller->notifications() != m_readNotifications) {
        // A new read replaces the centre's marks.
        m_readNotifications = m_controller->notifications();
        m_notificationList = m_readNotifications;
    }
    m_topBar->setRoute(m_controller->route(), pageTitle());
    m_topBar->setWidths(TopBarWidths::of(width()));
    m_topBar->setBusy(m_controller->busy());
    const QList<PendingWrite> &pending = m_controller->pending();
    // The bar gets the number of pending writes and whether at least one of them is urgent; an
    // empty list gives 0 and false.
    m_topBar->setPending(int(pending.size()), std::any_of(pending.begin(), pending.end(), isUrgentPending));
    // Counted after the list above has been brought up to date, otherwise the bell would show the
    // previous read.
    m_bell->setUnreadCount(m_notifications->unreadCount());
    // Passed on only when it differs, so the frequent syncs do not set the same route again.
    if (m_sideBar->route() != m_controller->route())
        m_sideBar->setRoute(m_controller->route());
    m_sideBar->setUser(profile.name(), workspaceRoleLabel(m_session.workspaceRole()));

    m_searchRow->setVisible(searchBoxShown());
    m_activityBar->setActive(m_controller->refreshing() || m_controller->busy());
    syncBody();
}

QWidget *WorkspacePage::body() const
{
    // During loading the earlier screen may still exist, hidden, so the family decides which of
    // the two is the body.
    if (m_bodyFamily == RouteBodyFamily::loading)
        return m_loadingBody;
    return m_screen.data();
}

void WorkspacePage::syncBody()
{
    const QString route = m_controller->route();
    const RouteBodyState state{
        m_controller->loading(),
        routeShowsSomething(route, !m_controller->metrics().empty(), !m_controller->pending().isEmpty(),
                            !m_controller->rows().empty()),
        m_controller->error().has_value()};
    m_bodyFamily = routeBodyFamily(route, state);
    if (m_bodyFamily == RouteBodyFamily::loading) {
        m_loadingBody->setMessage(loadingMessageForRoute(route));
        m_loadingBody->show();
        // Hidden, not deleted: if the same family and argument come back after the load, the
        // screen is shown again as it was.
        if (m_screen)
            m_screen->hide();
        return;
    }
    m_loadingBody->hide();
    const QString argument = routeBodyArgument(route, m_bodyFamily);
    // m_screenFamily still names the mounted screen after a loading phase, while m_bodyFamily has
    // changed to loading and back. A record list that reloads is therefore kept, but going from
    // "general-settings" to "settings" changes the argument from "general" to empty and builds a
    // new screen.
    if (!m_screen || m_bodyFamily != m_screenFamily || argument != m_screenArgument) {
        if (QWidget *old = m_screen.data()) {
            // The old screen may be inside one of its own handlers right now.
            m_bodyLayout->removeWidget(old);
            // deleteLater() waits for the event loop, so without this the old screen would stay
            // visible beside the new one for a moment.
            old->hide();
            old->deleteLater();
        }
        m_screen = createBody(m_bodyFamily);
        m_bodyLayout->addWidget(m_screen);
        m_screenFamily = m_bodyFamily;
        m_screenArgument = argument;
    }
    // Needed for a kept screen as well, since the loading branch may have hidden it.
    m_screen->show();
    if (auto *risk = qobject_cast<RiskCenterBody *>(m_screen.data())) {
        risk->pager()->sync(m_controller->offset(), int(m_controller->rows().size()), m_controller->loading());
        // The risk centre wraps an inner screen, which is the preparing body when the factory
        // offered none; that one needs its title too.
        if (auto *preparing = qobject_cast<PreparingBody *>(risk->screen()))
            preparing->setTitle(pageTitle());
    } else if (auto *preparing = qobject_cast<PreparingBody *>(m_screen.data())) {
        preparing->setTitle(pageTitle());
    }
    else if (auto *riskError = qobject_cast<RiskErrorBody *>(m_screen.data()))
        riskError->setRetryEnabled(!m_controller->loading());
    else
        syncWorkspaceBody(m_screen.data(), *this);
}

// Does not return null: when the factory is absent or declines, a PreparingBody stands in.
// syncBody() relies on this and uses the result without a test.
QWidget *WorkspacePage::createBody(RouteBodyFamily family)
{
    switch (family) {
    case RouteBodyFamily::riskError:
        return new RiskErrorBody([this] { load(); });
    case RouteBodyFamily::riskCenter: {
        QWidget *screen = m_services.bodyFactory ? m_services.bodyFactory(family, m_controller->route(), *this) : nullptr;
        return new RiskCenterBody(screen ? screen : new PreparingBody, [this](int direction) {
            // One step is 50 rows, and the start is the lower limit: from offset 50, direction -1
            // gives 0, and a further -1 stays at 0.
            m_controller->setOffset(std::max(0, m_controller->offset() + direction * 50));
            load();
        });
    }
    default:
        if (m_services.bodyFactory) {
            if (QWidget *screen = m_services.bodyFactory(family, m_controller->route(), *this))
                return screen;
        }
        return new PreparingBody;
    }
}
