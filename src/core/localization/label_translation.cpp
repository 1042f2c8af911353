/*
 * Gives the English for fixed labels, using the Portuguese text itself as the lookup key, so
 * callers need no separate identifiers. One language code, shared by the whole program, decides
 * whether t() consults the table at all. The table is built at the first English lookup and only
 * read from then on, while the language code is handed out by non-const reference. t() reads the
 * code anew on each call and remembers nothing, so text already obtained keeps its language until
 * the caller asks again. A missing entry shows up as Portuguese among English text, not as an
 * error.
 */
#include "core/localization/label_translation.h"

#include <QHash>

namespace {

// One English text for every Portuguese label that the ledger, account,
// expense and audit labels can produce.
const QHash<QString, QString> &englishLabels()
{
    // Keys must equal the labels character for character, accents, capitals and spelling included:
    // "Conta actualizada" is found, "Conta atualizada" is not. Rewording a label where it is
    // produced, as in audit_labels.cpp or expense_description.cpp, therefore means rewording its
    // key here in the same change. A wording can have one English text only, whatever uses it:
    // "Entrada registada" serves both the code "cash.deposit" and the bare ending "deposit". If
    // two uses ever need different English, their Portuguese labels must differ first.
    static const QHash<QString, QString> labels{
        // Ledger movements and their fallbacks.
        {QStringLiteral("Pagamento de prestação"), QStringLiteral("Instalment payment")},
        {QStringLiteral("Desembolso de crédito"), QStringLiteral("Loan disbursement")},
        {QStringLiteral("Reforço de capital"), QStringLiteral("Capital top-up")},
        {QStringLiteral("Estorno de pagamento"), QStringLiteral("Payment reversal")},
        {QStringLiteral("Saldo inicial da conta"), QStringLiteral("Account opening balance")},
        {QStringLiteral("Transferência entre contas"), QStringLiteral("Transfer between accounts")},
        {QStringLiteral("Transferência recebida"), QStringLiteral("Transfer received")},
        {QStringLiteral("Transferência enviada"), QStringLiteral("Transfer sent")},
        {QStringLiteral("Entrada manual"), QStringLiteral("Manual income")},
        {QStringLiteral("Despesa"), QStringLiteral("Expense")},
        {QStringLiteral("Ajuste manual do saldo"), QStringLiteral("Manual balance adjustment")},
        {QStringLiteral("Comissão cobrada"), QStringLiteral("Fee charged")},
        {QStringLiteral("Multa por atraso"), QStringLiteral("Late penalty")},
        {QStringLiteral("Juros de mora"), QStringLiteral("Late interest")},
        {QStringLiteral("Perdão de encargos"), QStringLiteral("Charges waived")},
        {QStringLiteral("Acerto de encargos"), QStringLiteral("Charges adjustment")},
        {QStringLiteral("Liquidação por acordo"), QStringLiteral("Settlement agreement")},
        {QStringLiteral("Abate de crédito incobrável"), QStringLiteral("Loan write-off")},
        {QStringLiteral("Anulação de liquidação/abate"), QStringLiteral("Settlement/write-off reversed")},
        {QStringLiteral("Encargo do crédito"), QStringLiteral("Loan charge")},
        {QStringLiteral("Outro movimento"), QStringLiteral("Other movement")},
        // Chart of accounts.
        {QStringLiteral("Caixa e bancos"), QStringLiteral("Cash and banks")},
        {QStringLiteral("Carteira de crédito a clientes"), QStringLiteral("Loan portfolio")},
        {QStringLiteral("Valores a devolver a clientes"), QStringLiteral("Amounts owed to clients")},
        {QStringLiteral("Capital próprio"), QStringLiteral("Equity")},
        {QStringLiteral("Juros recebidos"), QStringLiteral("Interest income")},
        {QStringLiteral("Comissões"), QStringLiteral("Fees")},
        {QStringLiteral("Juros de mora e multas"), QStringLiteral("Late interest and penalties")},
        {QStringLiteral("Perdas com créditos"), QStringLiteral("Credit losses")},
        {QStringLiteral("Conta"), QStringLiteral("Account")},
        // Expense categories.
        {QStringLiteral("Energia"), QStringLiteral("Electricity")},
        {QStringLiteral("Água"), QStringLiteral("Water")},
        {QStringLiteral("Salários"), QStringLiteral("Salaries")},
        {QStringLiteral("Renda"), QStringLiteral("Rent")},
        {QStringLiteral("Comunicações e internet"), QStringLiteral("Phone and internet")},
        {QStringLiteral("Transporte e combustível"), QStringLiteral("Transport and fuel")},
        {QStringLiteral("Material de escritório"), QStringLiteral("Office supplies")},
        {QStringLiteral("Manutenção"), QStringLiteral("Maintenance")},
        {QStringLiteral("Impostos e taxas"), QStringLiteral("Taxes and duties")},
        {QStringLiteral("Outras despesas"), QStringLiteral("Other expenses")},
        // Kinds of record named by audit events.
        {QStringLiteral("Cliente"), QStringLiteral("Client")},
        {QStringLiteral("Pagamento"), QStringLiteral("Payment")},
        {QStringLiteral("Tesouraria"), QStringLiteral("Treasury")},
        {QStringLiteral("Crédito"), QStringLiteral("Loan")},
        {QStringLiteral("Conta financeira"), QStringLiteral("Financial account")},
        {QStringLiteral("Operação"), QStringLiteral("Operation")},
        {QStringLiteral("Utilizador"), QStringLiteral("User")},
        {QStringLiteral("Perfil de utilizador"), QStringLiteral("User profile")},
        {QStringLiteral("Pedido de crédito"), QStringLiteral("Credit request")},
        {QStringLiteral("Produto de crédito"), QStringLiteral("Credit product")},
        {QStringLiteral("Alerta AML"), QStringLiteral("AML alert")},
        {QStringLiteral("Regras de aprovação"), QStringLiteral("Approval rules")},
        {QStringLiteral("Agência"), QStringLiteral("Branch")},
        {QStringLiteral("Garantia"), QStringLiteral("Collateral")},
        {QStringLiteral("Cobrança"), QStringLiteral("Collection")},
        {QStringLiteral("Instituição"), QStringLiteral("Institution")},
        {QStringLiteral("Envio de notificações"), QStringLiteral("Notification delivery")},
        {QStringLiteral("Reconciliação"), QStringLiteral("Reconciliation")},
        {QStringLiteral("Risco"), QStringLiteral("Risk")},
        {QStringLiteral("Perfis e permissões"), QStringLiteral("Roles and permissions")},
        {QStringLiteral("Tarefa"), QStringLiteral("Task")},
        {QStringLiteral("Equipa"), QStringLiteral("Team")},
        {QStringLiteral("Cópia de segurança"), QStringLiteral("Backup")},
        {QStringLiteral("Sistema"), QStringLiteral("System")},
        // Audit events ("Transferência entre contas" is among the movements).
        {QStringLiteral("Conta criada"), QStringLiteral("Account created")},
        {QStringLiteral("Conta apagada"), QStringLiteral("Account deleted")},
        {QStringLiteral("Conta actualizada"), QStringLiteral("Account updated")},
        {QStringLiteral("Alerta AML criado"), QStringLiteral("AML alert created")},
        {QStringLiteral("Estado do alerta AML alterado"), QStringLiteral("AML alert status changed")},
        {QStringLiteral("Regra de aprovação actualizada"), QStringLiteral("Approval rule updated")},
        {QStringLiteral("Agência criada"), QStringLiteral("Branch created")},
        {QStringLiteral("Movimento de tesouraria registado"), QStringLiteral("Treasury movement recorded")},
        {QStringLiteral("Entrada registada"), QStringLiteral("Income recorded")},
        {QStringLiteral("Despesa registada"), QStringLiteral("Expense recorded")},
        {QStringLiteral("Cliente criado"), QStringLiteral("Client created")},
        {QStringLiteral("Documentação do cliente revista"), QStringLiteral("Client documents reviewed")},
        {QStringLiteral("Referência do cliente registada"), QStringLiteral("Client reference recorded")},
        {QStringLiteral("Cliente actualizado"), QStringLiteral("Client updated")},
        {QStringLiteral("Garantia inspeccionada"), QStringLiteral("Collateral inspected")},
        {QStringLiteral("Estado da garantia alterado"), QStringLiteral("Collateral status changed")},
        {QStringLiteral("Garantia avaliada"), QStringLiteral("Collateral valued")},
        {QStringLiteral("Acção de cobrança registada"), QStringLiteral("Collection action recorded")},
        {QStringLiteral("Crédito reestruturado"), QStringLiteral("Loan restructured")},
        {QStringLiteral("Encargo lançado no crédito"), QStringLiteral("Charge posted to loan")},
        {QStringLiteral("Encargo imputado à prestação"), QStringLiteral("Charge allocated to instalment")},
        {QStringLiteral("Crédito desembolsado"), QStringLiteral("Loan disbursed")},
        {QStringLiteral("Crédito liquidado ou abatido"), QStringLiteral("Loan settled or written off")},
        {QStringLiteral("Liquidação ou abate anulado"), QStringLiteral("Settlement or write-off reversed")},
        {QStringLiteral("Reforço de capital concedido"), QStringLiteral("Capital top-up granted")},
        {QStringLiteral("Operação cancelada"), QStringLiteral("Operation cancelled")},
        {QStringLiteral("Instituição configurada"), QStringLiteral("Institution set up")},
        {QStringLiteral("Reenvio de notificação"), QStringLiteral("Notification resent")},
        {QStringLiteral("Pagamento registado"), QStringLiteral("Payment recorded")},
        {QStringLiteral("Pagamento estornado"), QStringLiteral("Payment reversed")},
        {QStringLiteral("Produto de crédito criado"), QStringLiteral("Credit product created")},
        {QStringLiteral("Produto de crédito actualizado"), QStringLiteral("Credit product updated")},
        {QStringLiteral("Perfil de utilizador actualizado"), QStringLiteral("User profile updated")},
        {QStringLiteral("Dados pessoais actualizados"), QStringLiteral("Personal details updated")},
        {QStringLiteral("Reconciliação automática"), QStringLiteral("Automatic reconciliation")},
        {QStringLiteral("Reconciliação revista"), QStringLiteral("Reconciliation reviewed")},
        {QStringLiteral("Pedido aguarda aprovação"), QStringLiteral("Request awaiting approval")},
        {QStringLiteral("Pedido arquivado"), QStringLiteral("Request archived")},
        {QStringLiteral("Pedido de crédito criado"), QStringLiteral("Credit request created")},
        {QStringLiteral("Pedido desembolsado"), QStringLiteral("Request disbursed")},
        {QStringLiteral("Análise financeira guardada"), QStringLiteral("Financial analysis saved")},
        {QStringLiteral("Pedido de financiamento guardado"), QStringLiteral("Financing request saved")},
        {QStringLiteral("Etapa do pedido alterada"), QStringLiteral("Request stage changed")},
        {QStringLiteral("Modelo de risco criado"), QStringLiteral("Risk model created")},
        {QStringLiteral("Decisão excepcional de risco"), QStringLiteral("Risk override")},
        {QStringLiteral("Permissões alteradas"), QStringLiteral("Permissions changed")},
        {QStringLiteral("Tarefa criada"), QStringLiteral("Task created")},
        {QStringLiteral("Tarefa actualizada"), QStringLiteral("Task updated")},
        {QStringLiteral("Equipa criada"), QStringLiteral("Team created")},
        {QStringLiteral("Membro adicionado à equipa"), QStringLiteral("Team member added")},
        {QStringLiteral("Instituição reposta"), QStringLiteral("Institution reset")},
        {QStringLiteral("Cópia de segurança restaurada"), QStringLiteral("Backup restored")},
        // Audit events known only by their last part, and the last resort.
        {QStringLiteral("Criado"), QStringLiteral("Created")},
        {QStringLiteral("Actualizado"), QStringLiteral("Updated")},
        {QStringLiteral("Apagado"), QStringLiteral("Deleted")},
        {QStringLiteral("Anulado"), QStringLiteral("Reversed")},
        {QStringLiteral("Cancelado"), QStringLiteral("Cancelled")},
        {QStringLiteral("Corrigido"), QStringLiteral("Corrected")},
        {QStringLiteral("Desembolsado"), QStringLiteral("Disbursed")},
        {QStringLiteral("Estado alterado"), QStringLiteral("Status changed")},
        {QStringLiteral("Guardado"), QStringLiteral("Saved")},
        {QStringLiteral("Arquivado"), QStringLiteral("Archived")},
        {QStringLiteral("Operação registada"), QStringLiteral("Operation recorded")},
    };
    // Being a function-local static, the table is filled once, even when several threads make the
    // first call together, and the reference stays valid for the rest of the run. It is const, so
    // lookups cannot add entries to it. As long as the language stays Portuguese, t() never gets
    // here and the table is not built.
    return labels;
}

} // namespace

// Returned by reference because there must be one code for the whole program: a value set through
// it governs later calls of t() everywhere. A caller that wants to follow the language should keep
// the reference and not a copy of the text, which would stay at the old code. Labels already
// handed out are plain strings and do not change with it, so they have to be requested again after
// a switch.
ValueNotifier<QString> &labelLanguageCode()
{
    // The starting code does not begin with "en", so labels are Portuguese until another code is
    // set. Creating the object inside the function means it exists by the time anyone asks for it,
    // even from the initialisation of a static object in another source file, where the order
    // between files is not fixed. The language guards its construction against simultaneous first
    // calls, but not later changes of the value.
    static ValueNotifier<QString> code(QStringLiteral("pt_MZ"));
    return code;
}

// Takes a complete label, not a text composed from one. "Renda" gives "Rent" in English, but
// "Renda — Março" matches no key and comes back as it is, so a stored expense has to be split by
// expenseParts() before its category is translated. Translate last, for display: expenseParts()
// compares with the Portuguese category names, and a stored "Rent — March" would end up under
// "Outras despesas". Passing an English result through again does no harm, since it is not a key
// and is returned unchanged.
QString t(const QString &label)
{
    // Only the beginning is compared, so "en", "en_US" and "en_GB" all select English without a
    // list of regions. The comparison regards case, so "EN" does not count. An empty code or
    // another language, "fr" for instance, takes this early return and gets the Portuguese label,
    // because the table holds no third language.
    if (!labelLanguageCode().value().startsWith(QLatin1String("en")))
        return label;
    // The label is passed twice, as the key and as the fallback. With an English code "Juros de
    // mora" becomes "Late interest", while an unlisted label, a free text or an empty string comes
    // back unchanged. Without the second argument, value() would return an empty string for an
    // unlisted label and the user would see a blank.
    return englishLabels().value(label, label);
}
