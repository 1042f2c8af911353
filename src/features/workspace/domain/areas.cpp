/*
 * Translates between the workspace's areas, their Portuguese titles and icons, and the route keys
 * that pages are loaded by. Several routes can belong to one area, while each area has one route
 * it opens with, so going from route to area and back may land on a different route. Submenu
 * labels are resolved by their visible text, with the area consulted where the text alone does not
 * decide. The functions keep no state beyond two constant lookup tables, and unknown input yields
 * a default or an empty string, not an error.
 */
#include "features/workspace/domain/areas.h"

#include "features/workspace/domain/route_keys.h"

#include <QHash>

namespace {

// Regular Fluent System Icons code points.
constexpr char32_t homeIcon = 0xF481;
// The constants are char32_t because one of them does not fit in 16 bits; narrowing them to QChar
// or char16_t would cut it.
constexpr char32_t calculatorIcon = 0xE233;
constexpr char32_t peopleIcon = 0xF5A9;
constexpr char32_t paymentCardIcon = 0xF5A5;
constexpr char32_t gearIcon = 0xF6AA;
constexpr char32_t moneyIcon = 0xF550;        // requests and financing
constexpr char32_t walletIcon = 0xEE2D;       // portfolio, status, restructuring
constexpr char32_t boxIcon = 0xE1BC;          // products
constexpr char32_t warningIcon = 0xF86A;      // risk
constexpr char32_t checkCircleIcon = 0xF299;  // approval
constexpr char32_t shieldCheckIcon = 0xEAC9;  // authorisation
// Beyond 0xFFFF, so a QString stores it as the surrogate pair 0xDB80 0xDD7C: two QChars for one
// glyph. Code that takes a single QChar per icon would break on it.
constexpr char32_t pagesIcon = 0xF017C;       // reports
constexpr char32_t appsIcon = 0xF134;         // everything else

} // namespace

// The switch has no default, so a compiler with switch warnings enabled can point out an
// enumerator added without a title. Some titles also serve as submenu labels in routeForSubmenu,
// where the text is the key, so a change of wording must be made in both places.
QString areaTitle(Area area)
{
    switch (area) {
    case Area::dashboard: return QStringLiteral("Início");
    case Area::simulator: return QStringLiteral("Simulador");
    case Area::products: return QStringLiteral("Produtos de crédito");
    case Area::clients: return QStringLiteral("Clientes");
    case Area::applications: return QStringLiteral("Pedidos de crédito");
    case Area::portfolio: return QStringLiteral("Carteira de crédito");
    case Area::collections: return QStringLiteral("Cobranças");
    case Area::reports: return QStringLiteral("Relatórios");
    case Area::risk: return QStringLiteral("Central de risco");
    case Area::treasury: return QStringLiteral("Tesouraria");
    case Area::accounts: return QStringLiteral("Contas e saldos");
    case Area::accounting: return QStringLiteral("Contabilidade");
    case Area::sync: return QStringLiteral("Sincronização");
    case Area::aml: return QStringLiteral("Alertas AML");
    case Area::users: return QStringLiteral("Gerir utilizadores");
    case Area::backup: return QStringLiteral("Cópias de segurança");
    case Area::audit: return QStringLiteral("Auditoria");
    case Area::settings: return QStringLiteral("Definições");
    case Area::generalSettings: return QStringLiteral("Definições gerais");
    case Area::financialAnalysis: return QStringLiteral("Análise financeira");
    case Area::creditFinancing: return QStringLiteral("Financiamento");
    case Area::creditApproval: return QStringLiteral("Aprovar crédito");
    case Area::creditAuthorization: return QStringLiteral("Autorizar crédito");
    case Area::creditDisbursement: return QStringLiteral("Desembolso");
    case Area::creditStatus: return QStringLiteral("Estado do crédito");
    case Area::creditRestructuring: return QStringLiteral("Reestruturação do crédito");
    }
    // Reached only by a value with no case above; the caller then gets an empty title.
    return {};
}

// Related areas share a glyph, so an icon does not identify its area. Unlike the titles, a new
// area compiles here without a warning from the default and shows the general icon until it is
// given a case.
char32_t areaIcon(Area area)
{
    switch (area) {
    case Area::dashboard: return homeIcon;
    case Area::simulator: return calculatorIcon;
    case Area::clients: return peopleIcon;
    case Area::collections:
    case Area::creditDisbursement: return paymentCardIcon;
    case Area::settings:
    case Area::generalSettings: return gearIcon;
    case Area::applications:
    case Area::creditFinancing: return moneyIcon;
    case Area::portfolio:
    case Area::creditStatus:
    case Area::creditRestructuring: return walletIcon;
    case Area::products: return boxIcon;
    case Area::risk: return warningIcon;
    case Area::creditApproval: return checkCircleIcon;
    case Area::creditAuthorization: return shieldCheckIcon;
    case Area::reports: return pagesIcon;
    // Treasury, accounts, accounting, synchronisation, AML, users, backup, audit and financial
    // analysis end up here.
    default: return appsIcon;
    }
}

// Groups detail routes under the area they belong to: "payments" and "receipts" both give
// collections, whose own opening route is "collections". Matching is exact and case-sensitive, so
// "Payments" would not be found.
Area areaForRoute(const QString &route)
{
    // Built once, on the first call, and only read afterwards; C++ guarantees that concurrent
    // first calls initialise it once. With a repeated key the later entry would win silently.
    static const QHash<QString, Area> areas{
        {QStringLiteral("simulator"), Area::simulator},
        {QStringLiteral("products"), Area::products},
        {QStringLiteral("clients"), Area::clients},
        {QStringLiteral("businesses"), Area::clients},
        {QStringLiteral("co-signers"), Area::clients},
        {QStringLiteral("client-guarantors"), Area::clients},
        {QStringLiteral("requests"), Area::applications},
        {QStringLiteral("financing"), Area::creditFinancing},
        {QStringLiteral("financial-analysis"), Area::financialAnalysis},
        {QStringLiteral("credit-approval"), Area::creditApproval},
        {QStringLiteral("credit-authorization"), Area::creditAuthorization},
        {QStringLiteral("credit-disbursement"), Area::creditDisbursement},
        {QStringLiteral("credit-status"), Area::creditStatus},
        {QStringLiteral("credit-restructuring"), Area::creditRestructuring},
        {QStringLiteral("credit-portfolio"), Area::portfolio},
        {QStringLiteral("loans"), Area::portfolio},
        {QStringLiteral("contracts"), Area::portfolio},
        {QStringLiteral("portfolio"), Area::portfolio},
        {QStringLiteral("collections"), Area::collections},
        {QStringLiteral("payments"), Area::collections},
        {QStringLiteral("receipts"), Area::collections},
        {QStringLiteral("risk-scores"), Area::risk},
        {QStringLiteral("aml-alerts"), Area::risk},
        {QStringLiteral("field-visits"), Area::risk},
        {QStringLiteral("documents"), Area::risk},
        {QStringLiteral("accounts"), Area::accounts},
        {QStringLiteral("account-transfers"), Area::accounts},
        {QStringLiteral("cash-entries"), Area::treasury},
        {QStringLiteral("reconciliations"), Area::treasury},
        {QStringLiteral("journal"), Area::treasury},
        {QStringLiteral("reports"), Area::reports},
        {QStringLiteral("audit"), Area::audit},
        {QStringLiteral("settings"), Area::settings},
        {QStringLiteral("organization-settings"), Area::settings},
        {QStringLiteral("general-settings"), Area::generalSettings},
    };
    // Covers the whole family of report pages, such as "report-bm" and "report-credits", without a
    // table entry for each. Plain "reports" has no hyphen, so it fails this test and is found in
    // the table.
    if (route.startsWith(u"report-"))
        return Area::reports;
    // The "dashboard" key itself is not in the table and gets its area from this default. A
    // misspelt or unlisted route gives the same answer, so the result does not prove that the
    // route is known.
    return areas.value(route, Area::dashboard);
}

// Picks the one route that stands for an area. It is not the inverse of areaForRoute: "loans"
// belongs to the portfolio area, but that area opens "credit-portfolio", and "settings" likewise
// comes back as "organization-settings".
QString routeForArea(Area area)
{
    switch (area) {
    case Area::dashboard: return QStringLiteral("dashboard");
    case Area::simulator: return QStringLiteral("simulator");
    case Area::products: return QStringLiteral("products");
    case Area::clients: return QStringLiteral("clients");
    case Area::applications: return QStringLiteral("requests");
    case Area::portfolio: return QStringLiteral("credit-portfolio");
    case Area::collections: return QStringLiteral("collections");
    case Area::reports: return QStringLiteral("reports");
    case Area::risk: return QStringLiteral("risk-scores");
    case Area::treasury: return QStringLiteral("cash-entries");
    case Area::accounts: return QStringLiteral("accounts");
    case Area::accounting: return QStringLiteral("admin-accounting");
    case Area::sync: return QStringLiteral("admin-sync");
    case Area::aml: return QStringLiteral("admin-aml");
    case Area::users: return QStringLiteral("admin-users");
    case Area::backup: return QStringLiteral("admin-backup");
    case Area::audit: return QStringLiteral("audit");
    case Area::settings: return QStringLiteral("organization-settings");
    case Area::generalSettings: return QStringLiteral("general-settings");
    case Area::financialAnalysis: return QStringLiteral("financial-analysis");
    case Area::creditFinancing: return QStringLiteral("financing");
    case Area::creditApproval: return QStringLiteral("credit-approval");
    case Area::creditAuthorization: return QStringLiteral("credit-authorization");
    case Area::creditDisbursement: return QStringLiteral("credit-disbursement");
    case Area::creditStatus: return QStringLiteral("credit-status");
    case Area::creditRestructuring: return QStringLiteral("credit-restructuring");
    }
    // Keeps the result non-empty even for a value outside the listed cases, so a caller can open
    // it without a test.
    return QStringLiteral("dashboard");
}

// Gives a route to six areas and an empty string to the others, so callers must test for empty
// before opening the result. The six strings repeat those in routeForArea; a renamed route has to
// be changed in both functions.
QString sideBarRouteForArea(Area area)
{
    switch (area) {
    case Area::dashboard: return QStringLiteral("dashboard");
    case Area::portfolio: return QStringLiteral("credit-portfolio");
    case Area::collections: return QStringLiteral("collections");
    case Area::simulator: return QStringLiteral("simulator");
    case Area::risk: return QStringLiteral("risk-scores");
    case Area::generalSettings: return QStringLiteral("general-settings");
    default: return {};
    }
}

// Resolves in three steps: the one ambiguous label, then the label table, then the area. The table
// ignores the area, so "Clientes" gives "report-clients" even when asked for the clients area.
QString routeForSubmenu(const QString &label, Area area)
{
    static const QHash<QString, QString> byLabel{
        {QStringLiteral("Indivíduos"), QStringLiteral("clients")},
        {QStringLiteral("Empresas"), QStringLiteral("businesses")},
        {QStringLiteral("Fiadores"), QStringLiteral("client-guarantors")},
        {QStringLiteral("Co-assinantes"), QStringLiteral("co-signers")},
        {QStringLiteral("Exportações"), QStringLiteral("report-exports")},
        {QStringLiteral("Registos"), QStringLiteral("report-records")},
        {QStringLiteral("Cartas"), QStringLiteral("report-letters")},
        {QStringLiteral("Carta para BM"), QStringLiteral("report-bm")},
        {QStringLiteral("Créditos"), QStringLiteral("report-credits")},
        {QStringLiteral("Clientes"), QStringLiteral("report-clients")},
        {QStringLiteral("Financeiros"), QStringLiteral("report-financial")},
        {QStringLiteral("Diversos"), QStringLiteral("report-misc")},
        {QStringLiteral("Auditoria"), QStringLiteral("audit")},
        {QStringLiteral("Contabilidade"), QStringLiteral("admin-accounting")},
        {QStringLiteral("Alertas AML"), QStringLiteral("admin-aml")},
        {QStringLiteral("Cópias de segurança"), QStringLiteral("admin-backup")},
        {QStringLiteral("Saldos"), QStringLiteral("finance-balances")},
        {QStringLiteral("Estornos"), QStringLiteral("finance-reversals")},
        {QStringLiteral("Receitas"), QStringLiteral("finance-income")},
        {QStringLiteral("Despesas"), QStringLiteral("finance-expenses")},
        {QStringLiteral("Reembolsos"), QStringLiteral("finance-refunds")},
        {QStringLiteral("Vencidos"), QStringLiteral("finance-overdue")},
        {QStringLiteral("A vencer"), QStringLiteral("finance-upcoming")},
        {QStringLiteral("Ganhos"), QStringLiteral("finance-earnings")},
        {QStringLiteral("Ativos"), QStringLiteral("finance-assets")},
        {QStringLiteral("Produtos de crédito"), QStringLiteral("products")},
        {QStringLiteral("Definições institucionais"), QStringLiteral("organization-settings")},
        {QStringLiteral("Definições gerais"), QStringLiteral("general-settings")},
        {QStringLiteral("Sincronização"), QStringLiteral("admin-sync")},
        {QStringLiteral("Gerir utilizadores"), QStringLiteral("admin-users")},
    };
    // This label stands for two pages, so the area decides: under credit disbursement it opens
    // "credit-disbursement", elsewhere "finance-disbursements". It has to stay out of the table,
    // which holds one route per label.
    if (label == u"Desembolsos")
        return area == Area::creditDisbursement ? QStringLiteral("credit-disbursement")
                                                : QStringLiteral("finance-disbursements");
    // Labels must match in case and accents: "Indivíduos" is found, "Individuos" is not. Rewording
    // a menu entry without its key here sends it on to the area fallback.
    if (const auto found = byLabel.constFind(label); found != byLabel.constEnd())
        return *found;
    // For a label not in the table, the credit process areas open their own page: an unknown label
    // under credit approval gives "credit-approval". Under the portfolio area the same label gives
    // an empty string, which tells the caller there is no route.
    switch (area) {
    case Area::creditFinancing:
    case Area::financialAnalysis:
    case Area::creditApproval:
    case Area::creditAuthorization:
    case Area::creditDisbursement:
    case Area::creditStatus:
    case Area::creditRestructuring:
        return routeForArea(area);
    default:
        return {};
    }
}
