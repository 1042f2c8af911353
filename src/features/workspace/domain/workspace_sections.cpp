#include "features/workspace/domain/workspace_sections.h"

#include "features/workspace/domain/workspace_icons.h"

namespace {

using namespace workspace_icons;

const QList<WorkspaceSection> &allSections()
{
    static const QList<WorkspaceSection> sections{
        {QStringLiteral("users"), QStringLiteral("Utilizadores"), people},
        {QStringLiteral("audit"), QStringLiteral("Auditoria"), history},
        {QStringLiteral("dashboard"), QStringLiteral("Início"), home},
        {QStringLiteral("simulator"), QStringLiteral("Simulador"), calculator},
        {QStringLiteral("clients"), QStringLiteral("Clientes"), people},
        {QStringLiteral("businesses"), QStringLiteral("Empresas"), building},
        {QStringLiteral("co-signers"), QStringLiteral("Co-assinantes"), people},
        {QStringLiteral("products"), QStringLiteral("Produtos"), box},
        {QStringLiteral("requests"), QStringLiteral("Pedidos"), document},
        {QStringLiteral("financing"), QStringLiteral("Financiamento"), shieldCheck},
        {QStringLiteral("financial-analysis"), QStringLiteral("Análise financeira"), chart},
        {QStringLiteral("credit-approval"), QStringLiteral("Aprovar crédito"), check},
        {QStringLiteral("credit-authorization"), QStringLiteral("Autorizar crédito"), shieldCheck},
        {QStringLiteral("credit-disbursement"), QStringLiteral("Desembolso"), paymentCard},
        {QStringLiteral("credit-status"), QStringLiteral("Estado do crédito"), chart},
        {QStringLiteral("credit-restructuring"), QStringLiteral("Reestruturação de crédito"), swapArrows},
        {QStringLiteral("loans"), QStringLiteral("Carteira"), wallet},
        {QStringLiteral("contracts"), QStringLiteral("Contratos"), document},
        {QStringLiteral("payments"), QStringLiteral("Pagamentos"), paymentCard},
        {QStringLiteral("receipts"), QStringLiteral("Recibos"), receipt},
        {QStringLiteral("payment-reversals"), QStringLiteral("Estornos"), undo},
        {QStringLiteral("reports"), QStringLiteral("Relatórios"), chart},
        {QStringLiteral("aml-alerts"), QStringLiteral("Compliance AML"), shield},
        {QStringLiteral("field-visits"), QStringLiteral("Visitas de campo"), mapPin},
        {QStringLiteral("documents"), QStringLiteral("Documentos"), folder},
        {QStringLiteral("client-guarantors"), QStringLiteral("Garantias"), people},
        {QStringLiteral("risk-scores"), QStringLiteral("Risco"), chart},
        {QStringLiteral("accounts"), QStringLiteral("Contas"), bank},
        {QStringLiteral("cash-entries"), QStringLiteral("Tesouraria"), swapArrows},
        {QStringLiteral("journal"), QStringLiteral("Contabilidade"), book},
        {QStringLiteral("accounting-periods"), QStringLiteral("Períodos contabilísticos"), calendar},
        {QStringLiteral("reconciliations"), QStringLiteral("Reconciliações"), swapArrows},
        {QStringLiteral("account-transfers"), QStringLiteral("Transferências"), swapArrows},
        {QStringLiteral("branches"), QStringLiteral("Agências"), building},
        {QStringLiteral("roles"), QStringLiteral("Perfis"), shield},
        {QStringLiteral("organization-settings"), QStringLiteral("Organização"), gear},
        {QStringLiteral("sync-operations"), QStringLiteral("Sincronização"), syncArrows},
        {QStringLiteral("backup-archives"), QStringLiteral("Backups"), cloud},
        {QStringLiteral("retention-policies"), QStringLiteral("Retenção"), bin},
        {QStringLiteral("settings"), QStringLiteral("Configurações"), gear},
        {QStringLiteral("pending"), QStringLiteral("Pendências"), clockFace},
    };
    return sections;
}

} // namespace

QList<WorkspaceSection> workspaceSections(const RouteTest &allows)
{
    QList<WorkspaceSection> sections;
    for (const WorkspaceSection &section : allSections()) {
        if (allows(section.route))
            sections << section;
    }
    return sections;
}

const QHash<QString, QString> &routeTitles()
{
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

QString pageTitle(const QString &route, const RouteTest &allows)
{
    for (const WorkspaceSection &section : allSections()) {
        if (section.route == route && allows(route))
            return section.title;
    }
    return routeTitles().value(route, QStringLiteral("Início"));
}
