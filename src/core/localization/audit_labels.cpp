/*
 * Turns dotted audit codes into Portuguese labels and hands each one to t(), which swaps in the
 * English text when the label language asks for it. An action is looked up by its whole code first
 * and by its last part second, with a general label as the last resort; the kind of record depends
 * on the first part alone. The tables are built on first use and only read afterwards. Their
 * values double as keys of the English table in label_translation.cpp, so a label added or
 * reworded here needs the same wording there, or English users see it in Portuguese.
 */
#include "core/localization/audit_labels.h"

#include "core/localization/text_form.h"

#include <QHash>

namespace {

// Keyed by the whole code, matched exactly and with regard to case. An entry earns its place where
// the last part says too little or something else: without its own line, "payment.reverse" would
// read "Anulado" instead of "Pagamento estornado", and "account.transfer" would fall to the
// general label.
const QHash<QString, QString> &actionLabels()
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("account.create"), QStringLiteral("Conta criada")},
        {QStringLiteral("account.delete"), QStringLiteral("Conta apagada")},
        {QStringLiteral("account.transfer"), QStringLiteral("Transferência entre contas")},
        {QStringLiteral("account.update"), QStringLiteral("Conta actualizada")},
        {QStringLiteral("aml.create"), QStringLiteral("Alerta AML criado")},
        {QStringLiteral("aml.status"), QStringLiteral("Estado do alerta AML alterado")},
        {QStringLiteral("approval.policy.upsert"), QStringLiteral("Regra de aprovação actualizada")},
        {QStringLiteral("branch.create"), QStringLiteral("Agência criada")},
        {QStringLiteral("cash.create"), QStringLiteral("Movimento de tesouraria registado")},
        {QStringLiteral("cash.deposit"), QStringLiteral("Entrada registada")},
        {QStringLiteral("cash.withdrawal"), QStringLiteral("Despesa registada")},
        {QStringLiteral("client.create"), QStringLiteral("Cliente criado")},
        {QStringLiteral("client.kyc"), QStringLiteral("Documentação do cliente revista")},
        {QStringLiteral("client.reference.create"), QStringLiteral("Referência do cliente registada")},
        {QStringLiteral("client.update"), QStringLiteral("Cliente actualizado")},
        {QStringLiteral("collateral.inspection"), QStringLiteral("Garantia inspeccionada")},
        {QStringLiteral("collateral.status"), QStringLiteral("Estado da garantia alterado")},
        {QStringLiteral("collateral.valuation"), QStringLiteral("Garantia avaliada")},
        {QStringLiteral("collection.action"), QStringLiteral("Acção de cobrança registada")},
        {QStringLiteral("loan.adjust"), QStringLiteral("Crédito reestruturado")},
        {QStringLiteral("loan.charge"), QStringLiteral("Encargo lançado no crédito")},
        {QStringLiteral("loan.charge.allocate"), QStringLiteral("Encargo imputado à prestação")},
        {QStringLiteral("loan.disburse"), QStringLiteral("Crédito desembolsado")},
        {QStringLiteral("loan.resolution"), QStringLiteral("Crédito liquidado ou abatido")},
        {QStringLiteral("loan.resolution.reverse"), QStringLiteral("Liquidação ou abate anulado")},
        {QStringLiteral("loan.topup"), QStringLiteral("Reforço de capital concedido")},
        {QStringLiteral("operation.cancel"), QStringLiteral("Operação cancelada")},
        {QStringLiteral("organization.bootstrap"), QStringLiteral("Instituição configurada")},
        {QStringLiteral("outbox.retry"), QStringLiteral("Reenvio de notificação")},
        {QStringLiteral("payment.create"), QStringLiteral("Pagamento registado")},
        {QStringLiteral("payment.reverse"), QStringLiteral("Pagamento estornado")},
        {QStringLiteral("product.create"), QStringLiteral("Produto de crédito criado")},
        {QStringLiteral("product.update"), QStringLiteral("Produto de crédito actualizado")},
        {QStringLiteral("profile.update"), QStringLiteral("Perfil de utilizador actualizado")},
        {QStringLiteral("profile.self_update"), QStringLiteral("Dados pessoais actualizados")},
        {QStringLiteral("reconciliation.auto_match"), QStringLiteral("Reconciliação automática")},
        {QStringLiteral("reconciliation.review"), QStringLiteral("Reconciliação revista")},
        {QStringLiteral("request.approval.pending"), QStringLiteral("Pedido aguarda aprovação")},
        {QStringLiteral("request.archived"), QStringLiteral("Pedido arquivado")},
        {QStringLiteral("request.create"), QStringLiteral("Pedido de crédito criado")},
        {QStringLiteral("request.disburse"), QStringLiteral("Pedido desembolsado")},
        {QStringLiteral("request.financial_analysis.saved"), QStringLiteral("Análise financeira guardada")},
        {QStringLiteral("request.financing.saved"), QStringLiteral("Pedido de financiamento guardado")},
        {QStringLiteral("request.stage"), QStringLiteral("Etapa do pedido alterada")},
        {QStringLiteral("risk.model.create"), QStringLiteral("Modelo de risco criado")},
        {QStringLiteral("risk.override"), QStringLiteral("Decisão excepcional de risco")},
        {QStringLiteral("role.permissions.changed"), QStringLiteral("Permissões alteradas")},
        {QStringLiteral("task.create"), QStringLiteral("Tarefa criada")},
        {QStringLiteral("task.update"), QStringLiteral("Tarefa actualizada")},
        {QStringLiteral("team.create"), QStringLiteral("Equipa criada")},
        {QStringLiteral("team.member.add"), QStringLiteral("Membro adicionado à equipa")},
        {QStringLiteral("organization.reset"), QStringLiteral("Instituição reposta")},
        {QStringLiteral("backup.restore"), QStringLiteral("Cópia de segurança restaurada")},
    };
    // The reference stays valid for the rest of the run because the table is a function-local
    // static. Callers may therefore keep iterators into it across calls.
    return labels;
}

// These texts must suit whatever record the code begins with, so they mostly name the event
// without its subject: "branch.update" has no entry of its own and reads "Actualizado". An entry
// added here changes the label of each code with that ending that the whole-code table does not
// list.
const QHash<QString, QString> &lastPartLabels()
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("create"), QStringLiteral("Criado")},
        {QStringLiteral("update"), QStringLiteral("Actualizado")},
        {QStringLiteral("delete"), QStringLiteral("Apagado")},
        {QStringLiteral("withdrawal"), QStringLiteral("Despesa registada")},
        {QStringLiteral("deposit"), QStringLiteral("Entrada registada")},
        {QStringLiteral("reverse"), QStringLiteral("Anulado")},
        {QStringLiteral("cancel"), QStringLiteral("Cancelado")},
        {QStringLiteral("corrected"), QStringLiteral("Corrigido")},
        {QStringLiteral("disburse"), QStringLiteral("Desembolsado")},
        {QStringLiteral("status"), QStringLiteral("Estado alterado")},
        {QStringLiteral("saved"), QStringLiteral("Guardado")},
        {QStringLiteral("archived"), QStringLiteral("Arquivado")},
    };
    return labels;
}

// One entry serves a whole family of codes: "loan.charge" and "loan.resolution.reverse" both give
// "Crédito". A new family needs a line here, or its events are filed under "Sistema".
const QHash<QString, QString> &entityLabels()
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("client"), QStringLiteral("Cliente")},
        {QStringLiteral("payment"), QStringLiteral("Pagamento")},
        {QStringLiteral("cash"), QStringLiteral("Tesouraria")},
        {QStringLiteral("loan"), QStringLiteral("Crédito")},
        {QStringLiteral("account"), QStringLiteral("Conta financeira")},
        {QStringLiteral("operation"), QStringLiteral("Operação")},
        {QStringLiteral("user"), QStringLiteral("Utilizador")},
        {QStringLiteral("profile"), QStringLiteral("Perfil de utilizador")},
        {QStringLiteral("request"), QStringLiteral("Pedido de crédito")},
        {QStringLiteral("product"), QStringLiteral("Produto de crédito")},
        {QStringLiteral("aml"), QStringLiteral("Alerta AML")},
        {QStringLiteral("approval"), QStringLiteral("Regras de aprovação")},
        {QStringLiteral("branch"), QStringLiteral("Agência")},
        {QStringLiteral("collateral"), QStringLiteral("Garantia")},
        {QStringLiteral("collection"), QStringLiteral("Cobrança")},
        {QStringLiteral("organization"), QStringLiteral("Instituição")},
        {QStringLiteral("outbox"), QStringLiteral("Envio de notificações")},
        {QStringLiteral("reconciliation"), QStringLiteral("Reconciliação")},
        {QStringLiteral("risk"), QStringLiteral("Risco")},
        {QStringLiteral("role"), QStringLiteral("Perfis e permissões")},
        {QStringLiteral("task"), QStringLiteral("Tarefa")},
        {QStringLiteral("team"), QStringLiteral("Equipa")},
        {QStringLiteral("backup"), QStringLiteral("Cópia de segurança")},
    };
    return labels;
}

} // namespace

QString auditActionLabel(const QString &action)
{
    // The whole code has to be tried before its last part, since the shorter match would hide the
    // more precise label. Comparing with constEnd() from a second call works because both calls
    // return the same table.
    if (const auto whole = actionLabels().constFind(action); whole != actionLabels().constEnd())
        return t(*whole);
    // Section -1 counts from the end: "loan.charge.delete" gives "delete" and so "Apagado". A code
    // without a dot is its own last part, and one ending in a dot gives an empty part, which
    // matches nothing.
    const QString lastPart = action.section(QLatin1Char('.'), -1);
    if (const auto byLastPart = lastPartLabels().constFind(lastPart); byLastPart != lastPartLabels().constEnd())
        return t(*byLastPart);
    // Reached by codes such as "user.login", where neither the whole nor "login" is listed, and by
    // an empty code.
    return t(QStringLiteral("Operação registada"));
}

QString auditEntityLabel(const QString &action)
{
    // Start and end are both 0, which keeps the first part only: "profile.self_update" gives
    // "profile". Without a dot the whole code is the key.
    const QString firstPart = action.section(QLatin1Char('.'), 0, 0);
    // The fallback is chosen inside t(), so "Sistema" is translated like the listed kinds.
    return t(entityLabels().value(firstPart, QStringLiteral("Sistema")));
}

QString auditCode(const Json &id)
{
    // Trimmed before the check because the same text is padded below, where blanks would count
    // towards the six places.
    const QString text = textForm(id).trimmed();
    // The text is wrapped as JSON again so that a numeric id and an id stored as text pass the
    // same test. Only the presence of a number matters here; the code is built from the text.
    if (!readWhole(toJson(text)))
        return QStringLiteral("—");
    // Padding adds zeros on the left and cuts nothing, since truncation is off by default: 1234567
    // gives "AD1234567".
    return QStringLiteral("AD") + text.rightJustified(6, QLatin1Char('0'));
}
