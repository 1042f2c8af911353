#pragma once

#include "core/api/pending_write.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>
#include <functional>

class QPushButton;
class QVBoxLayout;
class WorkspaceHost;

// The body of the route "pending": the user's unconfirmed writes, each with
// its title, criticality, time, key and amount, and two actions. "Consultar
// / reenviar" asks the server for the write's outcome and resends it with
// the same key when needed; "Cancelar se ainda não executada" cancels it
// while the server has not run it. Both run under the page's busy flag and
// end with a feedback dialog and a reload of the route; a failure is shown,
// never passed on. The list is the controller's: the view only shows it.
//
// Object names: "pendingIntro", "pendingEmptyCard", "pendingCard",
// "pendingEventTitle", "pendingExecutedAt", "pendingReference",
// "pendingAmount", "pendingRetryButton", "pendingCancelButton".
class PendingWritesView : public QWidget
{
    Q_OBJECT

public:
    // `setBusy` sets the page's busy flag (and brings the page up to date);
    // `host` is the page and must outlive the view.
    PendingWritesView(WorkspaceHost &host, std::function<void(bool)> setBusy, QWidget *parent = nullptr);

    // Replaces the list shown.
    void setPending(QList<PendingWrite> pending);
    const QList<PendingWrite> &pending() const { return m_pending; }
    // Brings the buttons in step with the page's busy flag.
    void sync();

    QCoro::Task<> retry(PendingWrite write);
    QCoro::Task<> cancelPending(PendingWrite write);

private:
    void rebuild();
    QWidget *card(const PendingWrite &write);

    WorkspaceHost &m_host;
    std::function<void(bool)> m_setBusy;
    QList<PendingWrite> m_pending;
    QVBoxLayout *m_cards;
    QList<QPushButton *> m_buttons;
};
