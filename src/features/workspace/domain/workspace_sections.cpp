/*
 * Holds the workspace's sections and page titles and filters them by what the user may open. One
 * ordered table gives each section its route, title and icon; a separate hash gives titles to
 * screens that have no section. workspaceSections() runs the table through the caller's test, and
 * pageTitle() looks in the table first and in the hash second. Permissions are not stored here:
 * the test is applied afresh on each call.
 */
#include "features/workspace/domain/workspace_sections.h"

namespace {

// Regular Fluent System Icons code points; routes said to share an icon
// share the constant.
constexpr char32_t historyIcon = 0xF47F;
constexpr char32_t homeIcon = 0xF481;
constexpr char32_t calculatorIcon = 0xE233;
// Used by four sections: users, clients, co-signers and guarantors. A new glyph here shows on all
// of them.
constexpr char32_t peopleIcon = 0xF5A9;
// Shared by businesses and branches.
constexpr char32_t buildingIcon = 0xF205;
constexpr char32_t boxIcon = 0xE1BC;
constexpr char32_t documentIcon = 0xF379;         // requests, contracts
constexpr char32_t shieldCheckIcon = 0xEAC9;      // financing, authorisation
constexpr char32_t chartIcon = 0xF340;            // analysis, status, reports, risk
constexpr char32_t checkIcon = 0xF295;
// Shared by the disbursement stage and payments.
constexpr char32_t paymentCardIcon = 0xF5A5;
constexpr char32_t swapIcon = 0xF18E;             // restructuring, treasury, reconciliations, transfers
constexpr char32_t walletIcon = 0xEE2D;
constexpr char32_t receiptIcon = 0xEA03;
constexpr char32_t undoIcon = 0xF19A;
// Shared by the AML alerts and the role profiles.
constexpr char32_t shieldIcon = 0xF6BF;
constexpr char32_t mapPinIcon = 0xF4F9;
constexpr char32_t folderIcon = 0xF418;
constexpr char32_t bankIcon = 0xE20E;
constexpr char32_t bookIcon = 0xE167;
constexpr char32_t calendarIcon = 0xE24F;
// Shared by the organisation's settings and the general "settings" section.
constexpr char32_t gearIcon = 0xF6AA;
constexpr char32_t syncIcon = 0xF191;
constexpr char32_t cloudIcon = 0xE394;
constexpr char32_t binIcon = 0xF34D;
constexpr char32_t clockIcon = 0xF21E;

// Row order is display order, since workspaceSections() keeps it. Routes must stay unique: a
// repeated one would be listed twice, and pageTitle() would use the first title the test lets
// through. Titles need not be unique across screens: "Estornos" is both "payment-reversals" here
// and "finance-reversals" in routeTitles(), so a route cannot be recovered from its title.
const QList<WorkspaceSection> &allSections()
{
    static const QList<WorkspaceSection> sections{
        {QStringLiteral("users"), QStringLiteral("Utilizadores"), peopleIcon},
        {QStringLiteral("audit"), QStringLiteral("Auditoria"), historyIcon},
        {QStringLiteral("dashboard"), QStringLiteral("Início"), homeIcon},
        {QStringLiteral("simulator"), QStringLiteral("Simulador"), calculatorIcon},
        {QStringLiteral("clients"), QStringLiteral("Clientes"), peopleIcon},
        {QStringLiteral("businesses"), QStringLiteral("Empresas"), buildingIcon},
        {QStringLiteral("co-signers"), QStringLiteral("Co-assinantes"), peopleIcon},
        {QStringLiteral("products"), QStringLiteral("Produtos"), boxIcon},
        {QStringLiteral("requests"), QStringLiteral("Pedidos"), documentIcon},
        {QStringLiteral("financing"), QStringLiteral("Financiamento"), shieldCheckIcon},
        {QStringLiteral("financial-analysis"), QStringLiteral("Análise financeira"), chartIcon},
        {QStringLiteral("credit-approval"), QStringLiteral("Aprovar crédito"), checkIcon},
        {QStringLiteral("credit-authorization"), QStringLiteral("Autorizar crédito"), shieldCheckIcon},
        {QStringLiteral("credit-disbursement"), QStringLiteral("Desembolso"), paymentCardIcon},
        {QStringLiteral("credit-status"), QStringLiteral("Estado do crédito"), chartIcon},
        {QStringLiteral("credit-restructuring"), QStringLiteral("Reestruturação de crédito"), swapIcon},
        {QStringLiteral("loans"), QStringLiteral("Carteira"), walletIcon},
        {QStringLiteral("contracts"), QStringLiteral("Contratos"), documentIcon},
        {QStringLiteral("payments"), QStringLiteral("Pagamentos"), paymentCardIcon},
        {QStringLiteral("receipts"), QStringLiteral("Recibos"), receiptIcon},
        {QStringLiteral("payment-reversals"), QStringLiteral("Estornos"), undoIcon},
        {QStringLiteral("reports"), QStringLiteral("Relatórios"), chartIcon},
        {QStringLiteral("aml-alerts"), QStringLiteral("Compliance AML"), shieldIcon},
        {QStringLiteral("field-visits"), QStringLiteral("Visitas de campo"), mapPinIcon},
        {QStringLiteral("documents"), QStringLiteral("Documentos"), folderIcon},
        {QStringLiteral("client-guarantors"), QStringLiteral("Garantias"), peopleIcon},
        {QStringLiteral("risk-scores"), QStringLiteral("Risco"), chartIcon},
        {QStringLiteral("accounts"), QStringLiteral("Contas"), bankIcon},
        {QStringLiteral("cash-entries"), QStringLiteral("Tesouraria"), swapIcon},
        {QStringLiteral("journal"), QStringLiteral("Contabilidade"), bookIcon},
        {QStringLiteral("accounting-periods"), QStringLiteral("Períodos contabilísticos"), calendarIcon},
        {QStringLiteral("reconciliations"), QStringLiteral("Reconciliações"), swapIcon},
        {QStringLiteral("account-transfers"), QStringLiteral("Transferências"), swapIcon},
        {QStringLiteral("branches"), QStringLiteral("Agências"), buildingIcon},
        {QStringLiteral("roles"), QStringLiteral("Perfis"), shieldIcon},
        {QStringLiteral("organization-settings"), QStringLiteral("Organização"), gearIcon},
        {QStringLiteral("sync-operations"), QStringLiteral("Sincronização"), syncIcon},
        {QStringLiteral("backup-archives"), QStringLiteral("Backups"), cloudIcon},
        {QStringLiteral("retention-policies"), QStringLiteral("Retenção"), binIcon},
        {QStringLiteral("settings"), QStringLiteral("Configurações"), gearIcon},
        {QStringLiteral("pending"), QStringLiteral("Pendências"), clockIcon},
    };
    return sections;
}

} // namespace

// Walks the table, not the user's routes, so the order of a role's list has no effect: the
// analyst's defaults name "risk-scores" before "aml-alerts", yet the AML section comes first in
// the result.
QList<WorkspaceSection> workspaceSections(const RouteTest &allows)
{
    QList<WorkspaceSection> sections;
    for (const WorkspaceSection &section : allSections()) {
        // Allowed keys without a row simply yield no section. With the guarantor's ten default
        // keys, five sections remain: dashboard, simulator, documents, guarantors and pending; the
        // two finance keys and three "home:" blocks drop out.
        if (allows(section.route))
            sections << section;
    }
    return sections;
}

// Titles of the screens outside the section table. No key occurs in both, and one added here for a
// route that has a section would be seen only when the test refuses that section.
const QHash<QString, QString> &routeTitles()
{
    // Some texts differ on purpose from the side-bar labels in route_keys.cpp: "finance-overdue"
    // is "Vencidos" in the menu but "Créditos vencidos" as a page heading. Renaming a screen may
    // therefore mean changing both places.
    static const QHash<QString, QString> titles{
        {QStringLiteral("credit-portfolio"), QStringLiteral("Carteira de crédito")},
        {QStringLiteral("collections"), QStringLiteral("Cobranças")},
        {QStringLiteral("finance-earnings"), QStringLiteral("Ganhos")},
        {QStringLiteral("finance-balances"), QStringLiteral("Saldos")},
        {QStringLiteral("finance-reversals"), QStringLiteral("Estornos")},
        {QStringLiteral("finance-income"), QStringLiteral("Receitas")},
        {QStringLiteral("finance-expenses"), QStringLiteral("Despesas")},
        {QStringLiteral("finance-disbursements"), QStringLiteral("Desembolsos")},
        {QStringLiteral("finance-refunds"), QStringLiteral("Reembolsos")},
        {QStringLiteral("finance-overdue"), QStringLiteral("Créditos vencidos")},
        {QStringLiteral("finance-upcoming"), QStringLiteral("Créditos a vencer")},
        {QStringLiteral("finance-assets"), QStringLiteral("Ativos")},
        {QStringLiteral("general-settings"), QStringLiteral("Definições gerais")},
        {QStringLiteral("report-exports"), QStringLiteral("Exportações")},
        {QStringLiteral("report-records"), QStringLiteral("Registos")},
        {QStringLiteral("report-letters"), QStringLiteral("Cartas")},
        {QStringLiteral("report-bm"), QStringLiteral("Carta para BM")},
        {QStringLiteral("report-credits"), QStringLiteral("Relatório de créditos")},
        {QStringLiteral("report-clients"), QStringLiteral("Relatório de clientes")},
        {QStringLiteral("report-financial"), QStringLiteral("Relatórios financeiros")},
        {QStringLiteral("report-misc"), QStringLiteral("Relatórios diversos")},
        {QStringLiteral("admin-accounting"), QStringLiteral("Contabilidade")},
        {QStringLiteral("admin-sync"), QStringLiteral("Sincronização")},
        {QStringLiteral("admin-aml"), QStringLiteral("Alertas AML")},
        {QStringLiteral("admin-users"), QStringLiteral("Gerir utilizadores")},
        {QStringLiteral("admin-backup"), QStringLiteral("Cópias de segurança")},
    };
    return titles;
}

// Section titles depend on the test, while those from routeTitles() do not: "collections" gives
// "Cobranças" whatever the test answers, but "audit" gives "Auditoria" only if the route is
// allowed.
QString pageTitle(const QString &route, const RouteTest &allows)
{
    for (const WorkspaceSection &section : allSections()) {
        // The route is compared first, so the test runs only for the matching row and not for the
        // whole table.
        if (section.route == route && allows(route))
            return section.title;
    }
    // A refused section arrives here too, and as its key is not in the hash it gets the same
    // "Início" as an unknown route. The page thus has a heading in every case, and the title of a
    // refused section is not shown.
    return routeTitles().value(route, QStringLiteral("Início"));
}
