/*
 * Translates the field names of server records into the Portuguese labels shown to the user.
 * fieldLabels holds the pairs in a fixed order, and fieldLabel looks up one key in a hash built
 * from that list on first use. A new label is therefore added to the list alone, and both
 * functions pick it up.
 */
#include "features/workspace/presentation/records/field_labels.h"

#include <QHash>

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Keys are unique but labels are not: "actor_id" and "officer_id" both read
// "Responsável", and "due_date" and "dueDate" both read "Vencimento". A label can therefore not be
// turned back into its key. Fields that occur in both spellings need an entry for each, as nothing
// converts between them.
const QList<QPair<QString, QString>> &fieldLabels()
{
    static const QList<QPair<QString, QString>> labels{
        {QStringLiteral("id"), QStringLiteral("Referência")},
        {QStringLiteral("name"), QStringLiteral("Nome")},
        {QStringLiteral("phone"), QStringLiteral("Telefone")},
        {QStringLiteral("document"), QStringLiteral("Documento")},
        {QStringLiteral("activity"), QStringLiteral("Actividade")},
        {QStringLiteral("location"), QStringLiteral("Localização")},
        {QStringLiteral("client_name"), QStringLiteral("Cliente")},
        {QStringLiteral("client_id"), QStringLiteral("Referência do cliente")},
        {QStringLiteral("product_name"), QStringLiteral("Produto")},
        {QStringLiteral("product_id"), QStringLiteral("Referência do produto")},
        {QStringLiteral("amount_cents"), QStringLiteral("Montante")},
        {QStringLiteral("principal_cents"), QStringLiteral("Capital")},
        {QStringLiteral("balance_cents"), QStringLiteral("Saldo")},
        {QStringLiteral("paid_cents"), QStringLiteral("Pago")},
        {QStringLiteral("interest_cents"), QStringLiteral("Juros")},
        {QStringLiteral("remaining_cents"), QStringLiteral("Por pagar")},
        {QStringLiteral("opening_balance_cents"), QStringLiteral("Saldo inicial")},
        {QStringLiteral("max_amount_cents"), QStringLiteral("Limite de crédito")},
        {QStringLiteral("annual_rate_bps"), QStringLiteral("Taxa anual (pontos-base)")},
        {QStringLiteral("months"), QStringLiteral("Prazo (meses)")},
        {QStringLiteral("min_months"), QStringLiteral("Prazo mínimo")},
        {QStringLiteral("max_months"), QStringLiteral("Prazo máximo")},
        {QStringLiteral("stage"), QStringLiteral("Etapa")},
        {QStringLiteral("status"), QStringLiteral("Estado")},
        {QStringLiteral("role"), QStringLiteral("Perfil")},
        {QStringLiteral("active"), QStringLiteral("Activo")},
        {QStringLiteral("archived"), QStringLiteral("Arquivado")},
        {QStringLiteral("version"), QStringLiteral("Versão")},
        {QStringLiteral("kyc_expires_at"), QStringLiteral("Validade documental")},
        {QStringLiteral("kyc_reviewed_by"), QStringLiteral("Revisão documental por")},
        {QStringLiteral("kyc_reviewed_by_name"), QStringLiteral("Revisão documental por")},
        {QStringLiteral("kyc_state"), QStringLiteral("Estado documental")},
        {QStringLiteral("code"), QStringLiteral("Código")},
        {QStringLiteral("client_code"), QStringLiteral("Código do cliente")},
        {QStringLiteral("created_at"), QStringLiteral("Criado em")},
        {QStringLiteral("updated_at"), QStringLiteral("Actualizado em")},
        {QStringLiteral("loan_id"), QStringLiteral("Contrato")},
        {QStringLiteral("request_id"), QStringLiteral("Pedido")},
        {QStringLiteral("account_id"), QStringLiteral("Conta")},
        {QStringLiteral("payment_id"), QStringLiteral("Pagamento")},
        {QStringLiteral("actor_id"), QStringLiteral("Responsável")},
        {QStringLiteral("officer_id"), QStringLiteral("Responsável")},
        {QStringLiteral("method"), QStringLiteral("Canal")},
        {QStringLiteral("external_reference"), QStringLiteral("Referência externa")},
        {QStringLiteral("reason"), QStringLiteral("Motivo")},
        {QStringLiteral("source"), QStringLiteral("Origem")},
        {QStringLiteral("source_id"), QStringLiteral("Referência de origem")},
        {QStringLiteral("action"), QStringLiteral("Operação")},
        {QStringLiteral("entity_id"), QStringLiteral("Registo")},
        {QStringLiteral("details"), QStringLiteral("Detalhes")},
        {QStringLiteral("currency"), QStringLiteral("Moeda")},
        {QStringLiteral("number"), QStringLiteral("Prestação")},
        {QStringLiteral("due_date"), QStringLiteral("Vencimento")},
        {QStringLiteral("snapshot"), QStringLiteral("Condições do contrato")},
        {QStringLiteral("lines"), QStringLiteral("Lançamentos")},
        {QStringLiteral("account"), QStringLiteral("Conta contabilística")},
        {QStringLiteral("debit"), QStringLiteral("Débito")},
        {QStringLiteral("credit"), QStringLiteral("Crédito")},
        {QStringLiteral("client"), QStringLiteral("Cliente")},
        {QStringLiteral("product"), QStringLiteral("Produto")},
        {QStringLiteral("schedule"), QStringLiteral("Prestações")},
        {QStringLiteral("principalCents"), QStringLiteral("Capital")},
        {QStringLiteral("interestCents"), QStringLiteral("Juros")},
        {QStringLiteral("amountCents"), QStringLiteral("Montante")},
        {QStringLiteral("dueDate"), QStringLiteral("Vencimento")},
    };
    return labels;
}

// The match is exact and case-sensitive: "loan_id" gives "Contrato", while "Loan_id" has no entry
// and comes back unchanged. An unlabelled field thus still shows something readable instead of a
// blank heading, and an empty key gives an empty text.
QString fieldLabel(const QString &key)
{
    // A second copy of the pairs, kept because a hash finds a key without walking the list but has
    // no order of its own; code that needs the order has to use fieldLabels. The lambda runs once,
    // on the first call, and the map stays constant afterwards.
    static const QHash<QString, QString> byKey = [] {
        QHash<QString, QString> map;
        // Calling the function, rather than reading a global, makes sure the list is built before
        // it is copied. If a key were ever listed twice, insert would keep the later label.
        for (const auto &[field, label] : fieldLabels())
            map.insert(field, label);
        return map;
    }();
    // The second argument is what value returns for a missing key, so nothing is added to the map
    // by a lookup.
    return byKey.value(key, key);
}
