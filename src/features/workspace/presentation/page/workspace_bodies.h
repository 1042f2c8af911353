#pragma once

#include "features/workspace/presentation/page/workspace_page_services.h"

#include <QDate>
#include <functional>

class FileService;
class QWidget;
class WorkspacePage;

// The screens the page mounts for its route families: the generic record
// list, the client screen of the four client routes, the credit stage screen
// of the seven credit routes, the accounting periods, the reports summary,
// the unconfirmed writes and the settings screen. Every other family answers
// null (the page's preparing body). The factory is the page's own: the host
// it is given must be a WorkspacePage. `files` must outlive every page.
RouteBodyFactory workspaceBodyFactory(FileService &files, std::function<QDate()> today = [] {
    return QDate::currentDate();
});

// Brings a screen made by that factory up to date with the page's state.
void syncWorkspaceBody(QWidget *screen, WorkspacePage &page);
