/*
 * Runs the search dialog as a coroutine and checks the page again after the wait, since it can
 * close or turn busy meanwhile.
 */
#include "features/search/presentation/open_search.h"

#include "core/widgets/dialog_service.h"
#include "features/search/presentation/search_dialog.h"
#include "features/workspace/application/workspace_host.h"

#include <QPointer>

QCoro::Task<> openWorkspaceSearch(WorkspaceHost &host, QList<SearchArea> areas, std::function<void(SearchAnswer)> apply)
{
    if (host.busy())
        co_return;
    const QPointer<QObject> page = host.lifetime();
    OwnedDialog<WorkspaceSearchDialog> dialog(new WorkspaceSearchDialog(std::move(areas), host.api(), host.dialogParent()));
    co_await host.dialogs().run(dialog.get());
    // The order matters: the answer is read only while the dialog lives, and the host only while
    // its page does.
    if (!dialog || !dialog->answer() || !page || !host.mounted() || host.busy())
        co_return;
    const SearchAnswer answer = *dialog->answer();
    if (!host.canAccess(answer.path))
        co_return;
    apply(answer);
}
