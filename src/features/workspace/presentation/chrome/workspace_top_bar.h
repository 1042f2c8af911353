#pragma once

#include "app/brand/theme_mode.h"
#include "core/domain/json.h"
#include "features/workspace/presentation/chrome/top_bar_layout.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class AccountMenuButton;
class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;
class RoundIconButton;
class ThemeMenuButton;

// Everything the top bar does goes back to the page through these.
struct TopBarCallbacks
{
    // Opens a route ("dashboard", "pending", "collections"); the page checks
    // busy and access.
    std::function<void(const QString &route)> select;
    std::function<void()> openSearch;
    std::function<void()> openDrawer;
    // A choice of the account menu: "profile", "password", "organization",
    // "settings" or "logout".
    std::function<void(const QString &value)> account;
    std::function<void(ThemeMode mode)> theme;
    // Read each time the account menu opens.
    std::function<Json()> profile;
    std::function<QString()> organizationName;
};

// The bar above every workspace page: the way home and the page title on the
// left; search, unconfirmed writes, the notification bell, collections, the
// theme menu and the account menu on the right; the drawer button when the
// side bar is not docked. The page owns the state and pushes it in with the
// setters; the bar keeps none of its own. The search field and the bell are
// the page's widgets, placed in their slots.
//
// Object names: "workspaceTopBar"; "topBarDrawer", "topBarHome" (text),
// "topBarHomeIcon", "topBarTitle", "topBarSearch" (magnifier),
// "topBarPending", "topBarCollections", "themeMenuButton", "accountMenuButton".
class WorkspaceTopBar : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceTopBar(TopBarCallbacks callbacks, QWidget *parent = nullptr);

    void setRoute(const QString &route, const QString &title);
    void setWidths(const TopBarWidths &widths);
    void setBusy(bool busy);
    // The count of unconfirmed writes and whether any of them is critical.
    void setPending(int count, bool urgent);
    // The inline search field, shown instead of the magnifier in wide windows.
    void setSearchField(QWidget *field);
    void setBell(QWidget *bell);

    const TopBarLayout &currentLayout() const { return m_layout; }
    RoundIconButton *pendingButton() const { return m_pending; }
    AccountMenuButton *accountMenu() const { return m_account; }
    ThemeMenuButton *themeMenu() const { return m_theme; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void sync();
    void restyle();
    void placeSlot(QPointer<QWidget> &slot, QWidget *widget);

    TopBarCallbacks m_callbacks;
    QString m_route = QStringLiteral("dashboard");
    TopBarWidths m_widths;
    TopBarLayout m_layout;
    bool m_busy = false;

    QHBoxLayout *m_row;
    QToolButton *m_drawer;
    QToolButton *m_home;
    QToolButton *m_homeIcon;
    QFrame *m_separator;
    QLabel *m_title;
    QWidget *m_searchSlot;
    QPointer<QWidget> m_searchField;
    RoundIconButton *m_search;
    RoundIconButton *m_pending;
    QWidget *m_bellSlot;
    QPointer<QWidget> m_bell;
    RoundIconButton *m_collections;
    ThemeMenuButton *m_theme;
    QWidget *m_accountGap;
    AccountMenuButton *m_account;
};
