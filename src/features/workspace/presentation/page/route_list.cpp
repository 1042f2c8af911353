/*
 * A list widget that stores a route key in each item's user data and reports the key of a clicked
 * or activated item to one callback. The owner fills it with setRoutes() and then marks the open
 * route with setCurrentRoute(); both block the list's signals, so these updates are not announced
 * as user choices.
 */
#include "features/workspace/presentation/page/route_list.h"

RouteList::RouteList(std::function<void(QString route)> onSelect, QWidget *parent)
    : QListWidget(parent), m_onSelect(std::move(onSelect))
{
    setObjectName(QStringLiteral("workspaceNavigation"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { m_onSelect(item->data(Qt::UserRole).toString()); });
    // Activation brings in the keyboard: Enter on the current item reports its route as a click
    // does.
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { m_onSelect(item->data(Qt::UserRole).toString()); });
}

void RouteList::setRoutes(const QList<QPair<QString, QString>> &routesWithTitles)
{
    // Keys, titles and order are all compared, so a changed title alone rebuilds the list.
    if (routesWithTitles == m_entries)
        return;
    m_entries = routesWithTitles;
    const QSignalBlocker blocker(this);
    clear();
    for (const auto &[route, title] : routesWithTitles) {
        auto *item = new QListWidgetItem(title, this);
        item->setData(Qt::UserRole, route);
        item->setToolTip(title);
    }
}

void RouteList::setCurrentRoute(const QString &route)
{
    const QSignalBlocker blocker(this);
    for (int i = 0; i < count(); ++i) {
        if (item(i)->data(Qt::UserRole).toString() == route) {
            setCurrentRow(i);
            return;
        }
    }
    // A key that is not in the list leaves no row selected instead of keeping the previous one
    // marked.
    clearSelection();
    setCurrentRow(-1);
}

QStringList RouteList::routes() const
{
    QStringList keys;
    for (const auto &entry : m_entries)
        keys << entry.first;
    return keys;
}
