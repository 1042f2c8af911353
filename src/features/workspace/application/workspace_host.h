#pragma once

#include "core/domain/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class DialogService;
class QWidget;
class Repository;
class WorkspaceSession;

// What the workspace page offers the screens and action objects mounted in
// it: the one write path with its modal feedback, the record detail dialog,
// reloads, record creation, route selection and the client screens' choices.
// The page is its only implementation; tests use a scripted one.
//
// A caller that awaits anything must check `lifetime()` afterwards before it
// touches the host again: the page may be gone.
class WorkspaceHost
{
public:
    virtual ~WorkspaceHost();

    // The page's one write: drops the call while another write runs, reports
    // the outcome in the feedback dialog ("Operação confirmada" or "Operação
    // não confirmada"), then re-reads the unconfirmed writes and the route.
    // Never throws for the write itself.
    virtual QCoro::Task<> mutate(QString method, QString path, Json body) = 0;
    // The modal result dialog over the page.
    virtual QCoro::Task<> feedback(QString message, bool success, QString title) = 0;
    // The record detail dialog.
    virtual QCoro::Task<> details(Json record, QString title = QStringLiteral("Detalhes")) = 0;
    // Reloads the current route.
    virtual QCoro::Task<> load() = 0;
    // Runs `change` and then brings the page up to date with it.
    virtual void refresh(std::function<void()> change) = 0;
    // Opens the creation form of the current route.
    virtual QCoro::Task<> create() = 0;
    // Opens a route, when the page is not busy and the role may open it.
    virtual QCoro::Task<> select(QString route) = 0;
    // Stores the client category label and opens the client route for it.
    virtual void selectClientCategory(QString label) = 0;
    // Whether the signed-in role may open `route` (also "home:" keys).
    virtual bool canAccess(const QString &route) const = 0;

    // The session's active repository, looked up anew at every call.
    virtual Repository &api() = 0;
    virtual WorkspaceSession &session() = 0;
    virtual DialogService &dialogs() = 0;
    // The parent for dialogs opened over the page.
    virtual QWidget *dialogParent() = 0;
    // Null once the page is gone; whether it is still shown is `mounted()`.
    virtual QPointer<QObject> lifetime() = 0;
    virtual bool mounted() const = 0;

    virtual QString route() const = 0;
    virtual const std::vector<Json> &rows() const = 0;
    virtual bool busy() const = 0;
    virtual QString clientCategory() const = 0;
    virtual QString clientStatusFilter() const = 0;
    virtual void setClientStatusFilter(QString label) = 0;
};
