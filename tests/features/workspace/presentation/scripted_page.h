#pragma once

#include "features/workspace/presentation/actions/credit_actions.h"

#include "support/scripted_dialog_service.h"
#include "support/scripted_repository.h"
#include "support/scripted_workspace_host.h"

#include <QDialog>
#include <QLabel>

// What the record bodies and action objects stand on in these tests: a
// scripted repository and dialogs, the scripted page over them on `route`,
// and the page's credit actions.
struct ScriptedPage
{
    explicit ScriptedPage(const QString &route = QStringLiteral("dashboard")) : host(repository, dialogs), credit(host)
    {
        host.setRoute(route);
    }

    ScriptedRepository repository;
    testing_support::ScriptedDialogService dialogs;
    testing_support::ScriptedWorkspaceHost host;
    CreditActions credit;
};

// Reads the record form's title while it is up.
inline testing_support::ScriptedDialogService::Step readFormTitle(QString *title)
{
    return [title](QDialog &dialog) {
        *title = dialog.findChild<QLabel *>(QStringLiteral("recordFormTitle"))->text();
    };
}
