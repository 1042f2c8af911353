/*
 * Decides which entries the side bar lists, in what order and which one is marked, as plain data
 * without widgets. Each candidate is built with its route and put to the access test; refused
 * items and sub-items are dropped, and so are groups left without children. The management entries
 * are gathered in a list of their own, so that their heading appears only when at least one of
 * them remains. Nothing is cached between calls apart from a fixed label list, so a changed route
 * or access test needs a new call.
 */
#include "features/workspace/presentation/chrome/side_bar_model.h"

#include <QStringList>

namespace {

using Kind = SideBarEntry::Kind;

// Fallback glyphs of groups and sub-items whose labels have no menu icon.
constexpr IconGlyph groupIcon = fluentRegular(0xF463);      // grid
constexpr IconGlyph subItemIcon = fluentRegular(0xF2BC);    // circle

// A row of the tables below. The label points to a zero-terminated UTF-16 literal and becomes a
// QString only when the group is built.
struct SubItemSpec
{
    const char16_t *label;
    Area area;
};

// Fills in the entry whether or not it may be shown and reports the access result through `shown`,
// so the caller decides what to do with it. A main item is marked by area, so it stays marked on
// any route that belongs to that area.
SideBarEntry item(Area area, Area current, const RouteTest &canAccess, bool &shown)
{
    SideBarEntry entry;
    entry.kind = Kind::item;
    entry.label = areaTitle(area);
    entry.area = area;
    entry.route = sideBarRouteForArea(area);
    entry.selected = area == current;
    entry.fallbackIcon = fluentRegular(areaIcon(area));
    shown = canAccess(entry.route);
    return entry;
}

// Builds a group with the sub-items whose routes pass the test, in table order. The group may come
// back childless, and addGroup() then discards it. The header gets no route and no mark of its
// own.
SideBarEntry group(const QString &label, std::initializer_list<SubItemSpec> specs, const QString &route,
                   const RouteTest &canAccess)
{
    SideBarEntry entry;
    entry.kind = Kind::group;
    entry.label = label;
    entry.fallbackIcon = groupIcon;
    for (const SubItemSpec &spec : specs) {
        SideBarEntry child;
        child.kind = Kind::subItem;
        child.label = QString::fromUtf16(spec.label);
        child.area = spec.area;
        // The route is derived from label and area together, because many sub-items share one
        // area.
        child.route = routeForSubmenu(child.label, spec.area);
        if (!canAccess(child.route))
            continue;
        // Compared by route, not by area: "Vencidos" and "A vencer" both belong to Area::accounts,
        // and comparing areas would mark them together.
        child.selected = child.route == route;
        child.fallbackIcon = subItemIcon;
        child.opensSubmodule = opensAsSubmodule(child.label);
        entry.children.push_back(std::move(child));
    }
    return entry;
}

void addItem(std::vector<SideBarEntry> &entries, Area area, Area current, const RouteTest &canAccess)
{
    bool shown = false;
    SideBarEntry entry = item(area, current, canAccess, shown);
    if (shown)
        entries.push_back(std::move(entry));
}

// A group is worth showing only if something in it can be opened; with one sub-item, as in "Gestão
// de logs", a single refusal removes the group.
void addGroup(std::vector<SideBarEntry> &entries, SideBarEntry entry)
{
    if (!entry.children.empty())
        entries.push_back(std::move(entry));
}

// Dividers and headings lead nowhere, so they carry no route and skip the access test.
SideBarEntry marker(Kind kind, const QString &label = {})
{
    SideBarEntry entry;
    entry.kind = kind;
    entry.label = label;
    return entry;
}

} // namespace

// Matches the whole label, case included: "Desembolsos" is in the list, while the credit step
// "Desembolso" is not and opens its area instead. A renamed sub-item must be renamed here too, or
// its click goes to the area callback.
bool opensAsSubmodule(const QString &label)
{
    static const QStringList labels = {
        QStringLiteral("Indivíduos"), QStringLiteral("Empresas"),  QStringLiteral("Fiadores"),
        QStringLiteral("Co-assinantes"), QStringLiteral("Estornos"), QStringLiteral("Receitas"),
        QStringLiteral("Despesas"),   QStringLiteral("Desembolsos"), QStringLiteral("Reembolsos"),
        QStringLiteral("Saldos"),     QStringLiteral("Vencidos"),  QStringLiteral("A vencer"),
        QStringLiteral("Ganhos"),     QStringLiteral("Ativos"),    QStringLiteral("Exportações"),
        QStringLiteral("Registos"),   QStringLiteral("Cartas"),    QStringLiteral("Carta para BM"),
        QStringLiteral("Créditos"),   QStringLiteral("Clientes"),  QStringLiteral("Financeiros"),
        QStringLiteral("Diversos"),
    };
    return labels.contains(label);
}

// The order of the calls is the order on screen. `current` marks the main items and `route` the
// sub-items, so the two should describe the same place.
std::vector<SideBarEntry> sideBarEntries(Area current, const QString &route, const RouteTest &canAccess)
{
    std::vector<SideBarEntry> entries;
    addItem(entries, Area::dashboard, current, canAccess);
    bool simulatorShown = false;
    // Built by hand rather than through addItem(), because its two dividers must appear only
    // together with it.
    SideBarEntry simulator = item(Area::simulator, current, canAccess, simulatorShown);
    if (simulatorShown) {
        entries.push_back(marker(Kind::divider));
        entries.push_back(std::move(simulator));
        entries.push_back(marker(Kind::divider));
    }
    addItem(entries, Area::portfolio, current, canAccess);
    addItem(entries, Area::collections, current, canAccess);
    addGroup(entries, group(QStringLiteral("Vencimentos"),
                            {{u"Vencidos", Area::accounts}, {u"A vencer", Area::accounts}}, route, canAccess));
    addGroup(entries, group(QStringLiteral("Etapas do crédito"),
                            {{u"Financiamento", Area::creditFinancing},
                             {u"Análise financeira", Area::financialAnalysis},
                             {u"Aprovar crédito", Area::creditApproval},
                             {u"Autorizar crédito", Area::creditAuthorization},
                             {u"Desembolso", Area::creditDisbursement},
                             {u"Estado do crédito", Area::creditStatus},
                             {u"Reestruturação do crédito", Area::creditRestructuring}},
                            route, canAccess));
    addGroup(entries, group(QStringLiteral("Clientes"),
                            {{u"Indivíduos", Area::clients},
                             {u"Empresas", Area::clients},
                             {u"Fiadores", Area::clients},
                             {u"Co-assinantes", Area::clients}},
                            route, canAccess));
    addGroup(entries, group(QStringLiteral("Relatórios"),
                            {{u"Exportações", Area::reports},
                             {u"Registos", Area::reports},
                             {u"Cartas", Area::reports},
                             {u"Carta para BM", Area::reports},
                             {u"Créditos", Area::reports},
                             {u"Clientes", Area::reports},
                             {u"Financeiros", Area::reports},
                             {u"Diversos", Area::reports}},
                            route, canAccess));

    // Kept apart until the end, since whether the heading is needed is known only after every
    // management entry has been tested.
    std::vector<SideBarEntry> management;
    addItem(management, Area::risk, current, canAccess);
    addGroup(management, group(QStringLiteral("Financeiro"),
                               {{u"Ganhos", Area::accounts},
                                {u"Saldos", Area::accounts},
                                {u"Estornos", Area::accounts},
                                {u"Receitas", Area::accounts},
                                {u"Despesas", Area::accounts},
                                {u"Desembolsos", Area::accounts},
                                {u"Reembolsos", Area::accounts},
                                {u"Ativos", Area::accounts}},
                               route, canAccess));
    addGroup(management, group(QStringLiteral("Parametrização"),
                               {{u"Produtos de crédito", Area::products},
                                {u"Definições institucionais", Area::settings}},
                               route, canAccess));
    addGroup(management, group(QStringLiteral("Gestão de logs"), {{u"Auditoria", Area::audit}}, route, canAccess));
    addGroup(management, group(QStringLiteral("Administração"),
                               {{u"Contabilidade", Area::accounting},
                                {u"Sincronização", Area::sync},
                                {u"Alertas AML", Area::aml},
                                {u"Gerir utilizadores", Area::users},
                                {u"Cópias de segurança", Area::backup}},
                               route, canAccess));
    addItem(management, Area::generalSettings, current, canAccess);
    // If all management entries were refused, the list ends after the reports without a stray
    // heading.
    if (!management.empty()) {
        entries.push_back(marker(Kind::heading, QStringLiteral("Gestão e controlo")));
        // The entries are moved, children included, and `management` is not read again afterwards.
        for (SideBarEntry &entry : management)
            entries.push_back(std::move(entry));
    }
    return entries;
}
