#pragma once

#include "features/workspace/presentation/chrome/side_bar_model.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <vector>

class InstitutionBrandText;
class NavMaterial;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SideBarUserCard;
struct SidebarSkin;

// Where the side bar's choices go.
struct SideBarCallbacks
{
    std::function<void(Area area)> onArea;
    // The label of a client, finance or report sub-item.
    std::function<void(const QString &label)> onSubmodule;
    // The version line: look for updates.
    std::function<void()> onVersion;
};

// The workspace's navigation: the institution's logo, name and bio; the
// items and groups the signed-in role may open, the current one marked; the
// management section; the update card (the page's widget); the user's card
// and the version line. It follows the brand palette, the brand visuals and
// the theme as they change, in place. Groups start collapsed; a group keeps
// its state while this side bar lives.
//
// Object names: "sideBar"; items "sideBarItem:" + title, groups
// "sideBarGroup:" + label, sub-items "sideBarSubItem:" + group label + "/" +
// label; "sideBarHeading", "sideBarUpdateSlot", "sideBarVersion".
class SideBar : public QWidget
{
    Q_OBJECT

public:
    SideBar(RouteTest canAccess, SideBarCallbacks callbacks, QWidget *parent = nullptr);

    // The current route; the area is the route's own.
    void setRoute(const QString &route);
    // Shows the entries again for a changed access test (a role scope loaded).
    void refreshAccess();
    void setUser(const QString &name, const QString &role);
    void setUpdateCard(QWidget *card);

    const QString &route() const { return m_route; }
    Area area() const { return m_area; }
    // The entries as shown now.
    const std::vector<SideBarEntry> &entries() const { return m_entries; }

    static QString versionLine();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Works the entries out again; recreates the rows only when the visible
    // set changed, else restyles them in place (so fills animate).
    void sync();
    void scheduleSync();
    void buildRows();
    void styleRows(const SidebarSkin &skin);
    void restyleFrame(const SidebarSkin &skin);
    NavMaterial *makeEntry(const SideBarEntry &entry, const QString &objectName, QWidget *parent);
    // By value: the handlers may move the route, which replaces the entries.
    void activate(SideBarEntry entry);
    void toggleGroup(const QString &label);

    RouteTest m_canAccess;
    SideBarCallbacks m_callbacks;
    QString m_route = QStringLiteral("dashboard");
    Area m_area = Area::dashboard;
    std::vector<SideBarEntry> m_entries;
    QStringList m_shape;
    QSet<QString> m_expanded;
    bool m_syncQueued = false;

    InstitutionBrandText *m_brandName;
    InstitutionBrandText *m_brandBio;
    QScrollArea *m_scroll;
    QPointer<QWidget> m_rows;
    // Every entry row in list order, sub-items right after their group.
    std::vector<NavMaterial *> m_rowWidgets;
    QHash<QString, QWidget *> m_groupChildren;
    QList<QWidget *> m_dividers;
    QPointer<QLabel> m_heading;
    QWidget *m_updateSlot;
    SideBarUserCard *m_userCard;
    QPushButton *m_version;
};
