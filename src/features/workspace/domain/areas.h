#pragma once

#include <QString>
#include <array>

// The side bar's areas, in declaration order.
enum class Area {
    dashboard,
    simulator,
    products,
    clients,
    applications,
    portfolio,
    collections,
    reports,
    risk,
    treasury,
    accounts,
    accounting,
    sync,
    aml,
    users,
    backup,
    audit,
    settings,
    generalSettings,
    financialAnalysis,
    creditFinancing,
    creditApproval,
    creditAuthorization,
    creditDisbursement,
    creditStatus,
    creditRestructuring,
};

inline constexpr std::array<Area, 26> allAreas{
    Area::dashboard,         Area::simulator,       Area::products,       Area::clients,
    Area::applications,      Area::portfolio,       Area::collections,    Area::reports,
    Area::risk,              Area::treasury,        Area::accounts,       Area::accounting,
    Area::sync,              Area::aml,             Area::users,          Area::backup,
    Area::audit,             Area::settings,        Area::generalSettings, Area::financialAnalysis,
    Area::creditFinancing,   Area::creditApproval,  Area::creditAuthorization, Area::creditDisbursement,
    Area::creditStatus,      Area::creditRestructuring,
};

// The title the side bar shows for the area ("Início", "Clientes").
QString areaTitle(Area area);

// The area's fallback icon, a code point of the regular Fluent System Icons
// font, for labels that have no menu icon of their own.
char32_t areaIcon(Area area);

// The area a route belongs to; "dashboard" for every key without one of its
// own (finance, administration, "pending", "users" ...).
Area areaForRoute(const QString &route);

// The route that choosing the area opens.
QString routeForArea(Area area);

// The route that decides whether the side bar shows the item of an area:
// empty (which no role may open) for the areas that the side bar shows only
// through their sub-items.
QString sideBarRouteForArea(Area area);

// The route a side-bar sub-item stands for, by its label and then by its
// area when that is a credit stage; empty when it stands for none.
QString routeForSubmenu(const QString &label, Area area);
