#pragma once

#include "app/theme/icon_glyph.h"
#include "features/workspace/domain/areas.h"

#include <QString>
#include <functional>
#include <vector>

// One row of the side bar's scrolling list, worked out from the current
// area and route and the role's access test.
struct SideBarEntry
{
    enum class Kind { item, subItem, group, divider, heading };

    Kind kind = Kind::item;
    QString label;
    Area area = Area::dashboard;
    // The route that decides visibility and selection (items and sub-items).
    QString route;
    bool selected = false;
    // Drawn when the menu icons have none for the label.
    IconGlyph fallbackIcon;
    // Tapping goes to the sub-item handler with the label, else to the area handler.
    bool opensSubmodule = false;
    // The visible sub-items of a group.
    std::vector<SideBarEntry> children;
};

using RouteTest = std::function<bool(const QString &route)>;

// The labels whose sub-items are opened by label rather than by area.
bool opensAsSubmodule(const QString &label);

// The visible entries in side-bar order: hidden items and sub-items dropped,
// groups left without sub-items dropped, the management section's heading
// only above a section that shows something.
std::vector<SideBarEntry> sideBarEntries(Area current, const QString &route, const RouteTest &canAccess);
