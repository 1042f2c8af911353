/*
 * Holds the rules behind the case actions as plain functions without widgets or requests: which
 * menu entries a case offers, how stages follow one another, what the forms ask and what the
 * confirmations say. An action starts from a value produced by processActions(); the field keys
 * then name the entries of the values collected by its form. The functions keep no state, and "no
 * answer" is expressed by an empty optional.
 */
#include "features/credit/presentation/stages/stage_action_rules.h"

#include "core/domain/money.h"
#include "features/credit/presentation/documents/loan_document_kinds.h"
#include "features/credit/presentation/stages/stage_screen_rules.h"

namespace {

// Sets only key and label and leaves the rest of the field at its defaults; a field that may stay
// blank has to set `optional` itself, as the external reference of a repayment does.
Field requiredText(const QString &key, const QString &label)
{
    Field field;
    field.key = key;
    field.label = label;
    return field;
}

// `initial` is the stored code of an option, not its label. Both forms here preselect their first
// option, such as "cash" shown as "Dinheiro".
Field choice(const QString &key, const QString &label, const QString &initial, FieldOptions options)
{
    Field field;
    field.key = key;
    field.label = label;
    field.initialValue = initial;
    field.options = std::move(options);
    return field;
}

} // namespace

// The order of the checks is the order of the menu, with the loan documents between the reversal
// and the archive. The conditions are independent, so a case may get several entries or an empty
// list.
QList<StageActionEntry> processActions(const CreditCase &creditCase, const CreditPermissions &permissions)
{
    QList<StageActionEntry> entries;
    if (permissions.canAdvance(creditCase))
        entries.append({QStringLiteral("advance"), QStringLiteral("Avançar etapa")});
    if (permissions.canRepay(creditCase))
        entries.append({QStringLiteral("repay"), QStringLiteral("Registar reembolso")});
    if (permissions.canCancel(creditCase))
        entries.append({QStringLiteral("cancel"), QStringLiteral("Cancelar crédito")});
    if (permissions.canReverse(creditCase))
        entries.append({QStringLiteral("reverse"), QStringLiteral("Reverter encerramento")});
    if (permissions.hasLoanDocuments(creditCase)) {
        bool first = true;
        for (const LoanDocumentKind &document : loan_document_kinds::all()) {
            // A receipt needs at least one payment, so with a count of 0 the entry is left out and
            // with 1 it appears.
            if (document.kind == u"repayment-receipt" && creditCase.paymentsCount < 1)
                continue;
            // The flag marks the first document actually added, not the first one of the kinds
            // list. If a receipt headed that list and were skipped, the next document would carry
            // it.
            entries.append({document.kind, document.label, first});
            first = false;
        }
    }
    if (permissions.canArchive(creditCase))
        entries.append({QStringLiteral("archive"), QStringLiteral("Arquivar processo")});
    return entries;
}

bool isLoanDocumentAction(const QString &value)
{
    return loan_document_kinds::byKind(value).has_value();
}

// The stages form one line: documentation, analysis, committee, approved. A case in "committee"
// gets "approved"; "approved" itself and any unknown status get nothing, so there is no next stage
// to write.
std::optional<QString> nextStage(const QString &status)
{
    if (status == u"documentation")
        return QStringLiteral("analysis");
    if (status == u"analysis")
        return QStringLiteral("committee");
    if (status == u"committee")
        return QStringLiteral("approved");
    return std::nullopt;
}

// Steps back along the same line, but only from "analysis" and "committee". The first stage has no
// predecessor and an approved case has no way back here. The code is what the stage is called in
// data, the label what the user reads.
std::optional<PreviousStage> previousStage(const QString &status)
{
    if (status == u"analysis")
        return PreviousStage{QStringLiteral("documentation"), QStringLiteral("Documentação")};
    if (status == u"committee")
        return PreviousStage{QStringLiteral("analysis"), QStringLiteral("Análise")};
    return std::nullopt;
}

QString advanceReason(const QString &stageTitle)
{
    // The title is lowered to fit inside the sentence: "Análise" gives "Processo avançado pela
    // operação análise."
    return QStringLiteral("Processo avançado pela operação ") + stageTitle.toLower() + u'.';
}

QList<Field> stepBackFields()
{
    return {requiredText(QStringLiteral("reason"), QStringLiteral("Motivo"))};
}

QList<Field> repaymentFields(const CreditCase &creditCase)
{
    Field account;
    account.key = QStringLiteral("accountId");
    account.label = QStringLiteral("Conta de recebimento");
    account.resource = QStringLiteral("payment-accounts");

    Field amount;
    amount.key = QStringLiteral("amountCents");
    amount.label = QStringLiteral("Montante (MT)");
    amount.type = QStringLiteral("money");
    // The form starts with the case's whole amount, converted from cents to the text of a money
    // field. It is only a proposal that the user can overwrite with a smaller repayment.
    amount.initialValue = moneyAmount(caseAmountCents(creditCase));
    // A repayment of nothing is refused here already, as the server does.
    amount.positive = true;

    Field reference;
    reference.key = QStringLiteral("externalReference");
    reference.label = QStringLiteral("Referência externa");
    reference.optional = true;

    return {account, amount,
            choice(QStringLiteral("method"), QStringLiteral("Canal"), QStringLiteral("cash"),
                   {{QStringLiteral("cash"), QStringLiteral("Dinheiro")},
                    {QStringLiteral("bank_transfer"), QStringLiteral("Transferência bancária")},
                    {QStringLiteral("mpesa"), QStringLiteral("M-Pesa")},
                    {QStringLiteral("emola"), QStringLiteral("e-Mola")},
                    {QStringLiteral("mkesh"), QStringLiteral("mKesh")}}),
            reference};
}

QList<Field> cancellationFields()
{
    return {choice(QStringLiteral("resolutionType"), QStringLiteral("Tipo de encerramento"), QStringLiteral("write_off"),
                   {{QStringLiteral("write_off"), QStringLiteral("Cancelar e abater o saldo")},
                    {QStringLiteral("settlement"), QStringLiteral("Liquidar com acordo")}}),
            requiredText(QStringLiteral("reason"), QStringLiteral("Motivo"))};
}

QList<Field> resolutionReversalFields()
{
    return {requiredText(QStringLiteral("reason"), QStringLiteral("Motivo da reversão"))};
}

QString cancellationMessage(const CreditCase &creditCase)
{
    // The balance comes from caseAmountCents(), the same source as the amount proposed in the
    // repayment form, so both show one figure for a case.
    return QStringLiteral("O crédito ") + creditCase.code + QStringLiteral(" de ") + creditCase.clientName
           + QStringLiteral(" fica encerrado e o saldo de ") + Money(caseAmountCents(creditCase)).toString()
           + QStringLiteral(" deixa de ser cobrável. A operação fica registada na auditoria e só pode ser revertida "
                            "por uma segunda autorização.");
}

// Finds the first resolution in list order that has not been reversed. A missing "reversal_id" and
// a null one both count as not reversed. With reversal ids 9, null, null the second entry is
// returned, as a copy independent of the list. Entries that are not objects are skipped, and
// anything but an array gives no result.
std::optional<Json> reversibleResolution(const Json &resolutions)
{
    if (!resolutions.is_array())
        return std::nullopt;
    for (const Json &resolution : resolutions) {
        if (!resolution.is_object())
            continue;
        const auto reversal = resolution.find("reversal_id");
        if (reversal == resolution.end() || reversal->is_null())
            return resolution;
    }
    return std::nullopt;
}

QString reversalMessage(const CreditCase &creditCase, const Json &resolution)
{
    const auto previous = resolution.find("previous_balance_cents");
    // A resolution without the field is announced with a balance of zero. A field that is present
    // is passed on unchecked, so its type is only tested by money() inside the try block.
    const Json balance = previous == resolution.end() ? Json(0) : *previous;
    QString balanceText;
    try {
        balanceText = money(balance);
    } catch (const std::exception &) {
        // A balance the server wrote in another shape is announced as none
        // rather than stopping the reversal.
        balanceText = money(Json(0));
    }
    return QStringLiteral("O crédito ") + creditCase.code + QStringLiteral(" de ") + creditCase.clientName
           + QStringLiteral(" volta a ficar vigente com o saldo de ") + balanceText
           + QStringLiteral(". A reversão exige um gestor diferente de quem encerrou e fica registada na auditoria.");
}

std::optional<QString> archiveReasonProblem(const QString &text)
{
    // Surrounding blanks do not count towards the three characters: "  ab  " is refused, "abc"
    // passes. An empty result means the reason is accepted; otherwise it holds the text to show
    // the user.
    if (text.trimmed().size() >= 3)
        return std::nullopt;
    return QStringLiteral("Indique o motivo do arquivamento.");
}
