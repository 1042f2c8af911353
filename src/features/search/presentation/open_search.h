#pragma once

#include "features/search/presentation/search_area.h"

#include <QCoroTask>
#include <QList>
#include <functional>

class WorkspaceHost;

// Opens the search dialog over the page (not while it is busy) with the
// session's active repository, and hands its answer to `apply` only when the
// page is still shown, not busy, and the role may open the answer's route.
// `apply` opens that route with the query in the page's search box.
QCoro::Task<> openWorkspaceSearch(WorkspaceHost &host, QList<SearchArea> areas,
                                  std::function<void(SearchAnswer)> apply);
