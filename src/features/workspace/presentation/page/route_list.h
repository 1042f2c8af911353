#pragma once

#include <QListWidget>
#include <functional>

// The page's list of the routes the role may open, each under its page
// title: the way to every screen while the side bar is not mounted, and in
// the drawer of a narrow window. Object name "workspaceNavigation"; each
// item carries its route key as data.
class RouteList : public QListWidget
{
    Q_OBJECT

public:
    RouteList(std::function<void(QString route)> onSelect, QWidget *parent = nullptr);

    // Replaces the entries only when they changed, so the scroll position stays.
    void setRoutes(const QList<QPair<QString, QString>> &routesWithTitles);
    void setCurrentRoute(const QString &route);
    QStringList routes() const;

private:
    std::function<void(QString)> m_onSelect;
    QList<QPair<QString, QString>> m_entries;
};
