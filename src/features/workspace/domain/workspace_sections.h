#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

// One place of the workspace with its page title; also what the search
// dialog lists as places.
struct WorkspaceSection
{
    QString route;
    QString title;
    // A code point of the regular Fluent System Icons font.
    char32_t icon = 0;
};

using RouteTest = std::function<bool(const QString &route)>;

// The sections whose route passes `allows`, in their fixed order.
QList<WorkspaceSection> workspaceSections(const RouteTest &allows);

// Page titles of the routes that are no section.
const QHash<QString, QString> &routeTitles();

// The title of `route`: its section's (when the role may open it), else its
// entry in routeTitles(), else "Início".
QString pageTitle(const QString &route, const RouteTest &allows);
