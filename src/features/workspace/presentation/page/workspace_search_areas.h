#pragma once

#include "features/search/presentation/search_area.h"

#include <QList>
#include <functional>

// The work areas the search dialog offers: every screen the role may open,
// in the side bar's order, with its area's icon and its title.
QList<SearchArea> workspaceSearchAreas(const std::function<bool(const QString &route)> &canAccess);
