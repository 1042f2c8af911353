/*
 * Answers the workspace's questions about a route key: which family it belongs to, which labels it
 * has, who loads its data, which path is read and what the screen shows meanwhile. Families are
 * recognised by a fixed table, by a prefix or by a list of names, and the later functions build on
 * the earlier predicates. A key added to a table therefore also changes loading and search-box
 * behaviour. Nothing is kept between calls except constant tables built on first use.
 */
#include "features/workspace/domain/route_keys.h"

#include <QHash>
#include <QUrl>

namespace {

// Scans in table order, so the first of two equal keys would win. An unknown key gives an empty
// text, not an error.
QString lookup(const QList<QPair<QString, QString>> &table, const QString &key)
{
    for (const auto &[route, label] : table) {
        if (route == key)
            return label;
    }
    return {};
}

// Tests presence by the key alone, so the answer does not depend on the label's text.
bool inTable(const QList<QPair<QString, QString>> &table, const QString &key)
{
    for (const auto &entry : table) {
        if (entry.first == key)
            return true;
    }
    return false;
}

} // namespace

const QStringList &creditStageRoutes()
{
    // Membership here also makes routeLoadsOwnData() true, so a key added to this list no longer
    // gets its rows from the controller.
    static const QStringList routes{
        QStringLiteral("financing"),           QStringLiteral("financial-analysis"),
        QStringLiteral("credit-approval"),     QStringLiteral("credit-authorization"),
        QStringLiteral("credit-disbursement"), QStringLiteral("credit-status"),
        QStringLiteral("credit-restructuring"),
    };
    return routes;
}

bool isCreditStageRoute(const QString &route)
{
    return creditStageRoutes().contains(route);
}

const QList<QPair<QString, QString>> &financeRouteLabels()
{
    // Labels must stay unique as well as keys: submoduleChoice() searches this table by label and
    // stops at the first match, so a second row with the same label could never be chosen.
    static const QList<QPair<QString, QString>> labels{
        {QStringLiteral("finance-earnings"), QStringLiteral("Ganhos")},
        {QStringLiteral("finance-balances"), QStringLiteral("Saldos")},
        {QStringLiteral("finance-reversals"), QStringLiteral("Estornos")},
        {QStringLiteral("finance-income"), QStringLiteral("Receitas")},
        {QStringLiteral("finance-expenses"), QStringLiteral("Despesas")},
        {QStringLiteral("finance-disbursements"), QStringLiteral("Desembolsos")},
        {QStringLiteral("finance-refunds"), QStringLiteral("Reembolsos")},
        {QStringLiteral("finance-overdue"), QStringLiteral("Vencidos")},
        {QStringLiteral("finance-upcoming"), QStringLiteral("A vencer")},
        {QStringLiteral("finance-assets"), QStringLiteral("Ativos")},
    };
    return labels;
}

bool isFinanceRoute(const QString &route)
{
    // Matches whole keys, not the "finance-" prefix: "finance-other" is no finance route.
    return inTable(financeRouteLabels(), route);
}

const QList<QPair<QString, QString>> &reportRouteLabels()
{
    // These labels are searched after the finance ones by submoduleChoice(), so a label used in
    // both tables would open the finance screen.
    static const QList<QPair<QString, QString>> labels{
        {QStringLiteral("report-exports"), QStringLiteral("Exportações")},
        {QStringLiteral("report-records"), QStringLiteral("Registos")},
        {QStringLiteral("report-letters"), QStringLiteral("Cartas")},
        {QStringLiteral("report-bm"), QStringLiteral("Carta para BM")},
        {QStringLiteral("report-credits"), QStringLiteral("Créditos")},
        {QStringLiteral("report-clients"), QStringLiteral("Clientes")},
        {QStringLiteral("report-financial"), QStringLiteral("Financeiros")},
        {QStringLiteral("report-misc"), QStringLiteral("Diversos")},
    };
    return labels;
}

QString financeRouteLabel(const QString &route)
{
    return lookup(financeRouteLabels(), route);
}

QString reportRouteLabel(const QString &route)
{
    return lookup(reportRouteLabels(), route);
}

bool isClientRoute(const QString &route)
{
    return route == u"clients" || route == u"businesses" || route == u"co-signers" || route == u"client-guarantors";
}

bool routeShowsMetrics(const QString &route)
{
    // The same three keys have a path of their own in routeEndpoint(), without paging or search;
    // keep the two in step.
    return route == u"dashboard" || route == u"simulator" || route == u"reports";
}

bool routeLoadsOwnData(const QString &route)
{
    static const QStringList ownData{
        QStringLiteral("audit"),       QStringLiteral("products"),         QStringLiteral("credit-portfolio"),
        QStringLiteral("loans"),       QStringLiteral("contracts"),        QStringLiteral("portfolio"),
        QStringLiteral("collections"), QStringLiteral("settings"),         QStringLiteral("general-settings"),
        QStringLiteral("organization-settings"),
    };
    // The hyphen in the prefix matters: "report-bm" loads its own data, while "reports" does not
    // match and stays with the controller.
    return isCreditStageRoute(route) || isFinanceRoute(route) || route.startsWith(u"report-")
        || route.startsWith(u"admin-") || ownData.contains(route);
}

QString routeEndpoint(const QString &route, int offset, const QString &periodQuery, const QString &searchText)
{
    // The period goes in unescaped, so it must already be query text such as
    // dashboardPeriodQuery() returns. Offset and search text are ignored for this route and the
    // next two.
    if (route == u"dashboard")
        return QStringLiteral("/dashboard?") + periodQuery;
    if (route == u"simulator")
        return QStringLiteral("/dashboard");
    if (route == u"reports")
        return QStringLiteral("/reports/portfolio");
    // A query component: every reserved character escaped, so a "+" or "&"
    // typed in the box stays part of the text; spaces travel as "+".
    const QByteArray query = QUrl::toPercentEncoding(searchText.trimmed()).replace("%20", "+");
    // The offset counts rows, not pages: the second page of "clients" with the text " Ana Sá "
    // gives "/clients?limit=50&offset=50&q=Ana+S%C3%A1". A typed "%20" survives the replacement
    // above, since encoding first turns it into "%2520". The encoded bytes are plain ASCII, so
    // reading them as Latin-1 loses nothing.
    return u'/' + route + QStringLiteral("?limit=50&offset=") + QString::number(offset) + QStringLiteral("&q=")
        + QString::fromLatin1(query);
}

QString loadingMessageForRoute(const QString &route)
{
    static const QHash<QString, QString> messages{
        {QStringLiteral("clients"), QStringLiteral("A carregar clientes…")},
        {QStringLiteral("businesses"), QStringLiteral("A carregar empresas…")},
        {QStringLiteral("co-signers"), QStringLiteral("A carregar co-assinantes…")},
        {QStringLiteral("client-guarantors"), QStringLiteral("A carregar fiadores…")},
        {QStringLiteral("products"), QStringLiteral("A carregar produtos de crédito…")},
        {QStringLiteral("dashboard"), QStringLiteral("A carregar o painel…")},
        {QStringLiteral("payments"), QStringLiteral("A carregar pagamentos…")},
        {QStringLiteral("collections"), QStringLiteral("A carregar pagamentos…")},
        {QStringLiteral("receipts"), QStringLiteral("A carregar recibos…")},
        {QStringLiteral("accounts"), QStringLiteral("A carregar contas financeiras…")},
        {QStringLiteral("finance-balances"), QStringLiteral("A carregar contas financeiras…")},
        {QStringLiteral("cash-entries"), QStringLiteral("A carregar movimentos de tesouraria…")},
        {QStringLiteral("journal"), QStringLiteral("A carregar lançamentos contabilísticos…")},
        {QStringLiteral("accounting-periods"), QStringLiteral("A carregar períodos contabilísticos…")},
        {QStringLiteral("reconciliations"), QStringLiteral("A carregar reconciliações…")},
        {QStringLiteral("account-transfers"), QStringLiteral("A carregar transferências…")},
        {QStringLiteral("aml-alerts"), QStringLiteral("A carregar alertas de compliance…")},
        {QStringLiteral("field-visits"), QStringLiteral("A carregar visitas de campo…")},
        {QStringLiteral("documents"), QStringLiteral("A carregar documentos…")},
        {QStringLiteral("risk-scores"), QStringLiteral("A carregar avaliações de risco…")},
        {QStringLiteral("audit"), QStringLiteral("A carregar eventos de auditoria…")},
        {QStringLiteral("reports"), QStringLiteral("A carregar relatórios…")},
        {QStringLiteral("pending"), QStringLiteral("A carregar operações pendentes…")},
        {QStringLiteral("notifications"), QStringLiteral("A carregar notificações…")},
        {QStringLiteral("branches"), QStringLiteral("A carregar agências…")},
        {QStringLiteral("roles"), QStringLiteral("A carregar perfis e permissões…")},
        {QStringLiteral("users"), QStringLiteral("A carregar utilizadores…")},
        {QStringLiteral("admin-users"), QStringLiteral("A carregar utilizadores…")},
    };
    // Routes without an entry, among them the credit stages and the reports' sub-screens, show the
    // general message, so a new route works before it gets a text of its own.
    return messages.value(route, QStringLiteral("A carregar dados…"));
}

bool routeShowsSearchBox(const QString &route)
{
    // This list is not the same as the one in routeLoadsOwnData(): "pending" and "risk-scores" are
    // hidden here although the controller loads them.
    static const QStringList without{
        QStringLiteral("dashboard"),   QStringLiteral("simulator"),        QStringLiteral("reports"),
        QStringLiteral("pending"),     QStringLiteral("audit"),            QStringLiteral("settings"),
        QStringLiteral("general-settings"), QStringLiteral("organization-settings"), QStringLiteral("risk-scores"),
        QStringLiteral("collections"), QStringLiteral("products"),
    };
    // The box is shown unless something rules it out, so a new key gets one by default.
    // Credit-stage keys pass every test and keep the box even though their screens load their own
    // data.
    return !route.startsWith(u"admin-") && !route.startsWith(u"report-") && !isFinanceRoute(route)
        && !without.contains(route);
}
