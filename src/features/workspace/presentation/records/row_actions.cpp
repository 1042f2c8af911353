/*
 * Decides which menu entries a record row offers by testing the route, the signed-in role and the
 * row's own state, appending them in display order after the details entry.
 */
#include "features/workspace/presentation/records/row_actions.h"

#include "core/domain/json_reading.h"

QList<RowAction> rowActions(const QString &route, const QString &role, const Json &row)
{
    QList<RowAction> actions{{QStringLiteral("details"), QStringLiteral("Detalhes")}};
    const QString stage = readText(row, "stage");
    const bool manager = role == QStringLiteral("manager");
    // For a request in "committee" an analyst gets "details" and "decide", while a manager gets
    // "details" alone until the stage is "approved", which in turn ends the analyst's choice.
    if (route == QStringLiteral("requests") && role == QStringLiteral("analyst")
        && (stage == QStringLiteral("documentation") || stage == QStringLiteral("analysis")
            || stage == QStringLiteral("committee")))
        actions.append({QStringLiteral("decide"), QStringLiteral("Decidir")});
    if (route == QStringLiteral("requests") && manager && stage == QStringLiteral("approved"))
        actions.append({QStringLiteral("disburse"), QStringLiteral("Desembolsar")});
    if (route == QStringLiteral("loans")) {
        actions.append({QStringLiteral("schedule"), QStringLiteral("Plano de prestações")});
        // A missing balance counts as 0, so such a loan, like a settled one, keeps its schedule
        // entry but offers no payment.
        if (readNumber(row, "balance_cents").value_or(0) > 0)
            actions.append({QStringLiteral("pay"), QStringLiteral("Receber pagamento")});
    }
    if (route == QStringLiteral("payments") && manager)
        actions.append({QStringLiteral("reverse"), QStringLiteral("Estornar pagamento")});
    if (route == QStringLiteral("users") && manager)
        actions.append({QStringLiteral("user"), QStringLiteral("Gerir acesso")});
    if (route == QStringLiteral("receipts"))
        actions.append({QStringLiteral("copy"), QStringLiteral("Copiar recibo")});
    return actions;
}
