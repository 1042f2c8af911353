/*
 * Turns ledger source codes and account codes into row labels, and source codes into a kind of
 * movement. The labels sit in Portuguese in two fixed tables and pass through t() on each call, so
 * a label asked for after a language change comes in the new language. Label and kind are worked
 * out separately: the label needs an exact code or the charge prefix, while the kind mostly looks
 * at parts of the code, so a code absent from the table can still be more than plain income.
 */
#include "core/localization/ledger_labels.h"

#include "core/localization/text_form.h"

#include <QHash>

namespace {

// Keys are matched exactly, case included. The Portuguese value is itself what t() looks up, so
// rewording one here without its counterpart there leaves it Portuguese in English.
const QHash<QString, QString> &sourceLabels()
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("payment"), QStringLiteral("Pagamento de prestação")},
        {QStringLiteral("disbursement"), QStringLiteral("Desembolso de crédito")},
        {QStringLiteral("loan.topup"), QStringLiteral("Reforço de capital")},
        {QStringLiteral("payment.reversal"), QStringLiteral("Estorno de pagamento")},
        {QStringLiteral("opening"), QStringLiteral("Saldo inicial da conta")},
        {QStringLiteral("transfer"), QStringLiteral("Transferência entre contas")},
        {QStringLiteral("transfer.in"), QStringLiteral("Transferência recebida")},
        {QStringLiteral("transfer.out"), QStringLiteral("Transferência enviada")},
        {QStringLiteral("manual.deposit"), QStringLiteral("Entrada manual")},
        {QStringLiteral("manual.withdrawal"), QStringLiteral("Despesa")},
        {QStringLiteral("manual.balance_adjustment"), QStringLiteral("Ajuste manual do saldo")},
        {QStringLiteral("account.balance_adjustment"), QStringLiteral("Ajuste manual do saldo")},
        {QStringLiteral("loan.charge.fee"), QStringLiteral("Comissão cobrada")},
        {QStringLiteral("loan.charge.penalty"), QStringLiteral("Multa por atraso")},
        {QStringLiteral("loan.charge.late_interest"), QStringLiteral("Juros de mora")},
        {QStringLiteral("loan.charge.waiver"), QStringLiteral("Perdão de encargos")},
        {QStringLiteral("loan.charge.adjustment"), QStringLiteral("Acerto de encargos")},
        {QStringLiteral("loan.settlement"), QStringLiteral("Liquidação por acordo")},
        {QStringLiteral("loan.write_off"), QStringLiteral("Abate de crédito incobrável")},
        {QStringLiteral("loan.resolution.reversal"), QStringLiteral("Anulação de liquidação/abate")},
    };
    return labels;
}

const QHash<QString, QString> &accountLabels()
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("1000"), QStringLiteral("Caixa e bancos")},
        {QStringLiteral("1200"), QStringLiteral("Carteira de crédito a clientes")},
        {QStringLiteral("2100"), QStringLiteral("Valores a devolver a clientes")},
        {QStringLiteral("3000"), QStringLiteral("Capital próprio")},
        {QStringLiteral("4000"), QStringLiteral("Juros recebidos")},
        {QStringLiteral("4100"), QStringLiteral("Comissões")},
        {QStringLiteral("4300"), QStringLiteral("Juros de mora e multas")},
        {QStringLiteral("5100"), QStringLiteral("Perdas com créditos")},
    };
    return labels;
}

} // namespace

QString ledgerKindText(LedgerKind kind)
{
    switch (kind) {
    case LedgerKind::income: return QStringLiteral("LedgerKind.income");
    case LedgerKind::outflow: return QStringLiteral("LedgerKind.outflow");
    case LedgerKind::reversal: return QStringLiteral("LedgerKind.reversal");
    case LedgerKind::transfer: return QStringLiteral("LedgerKind.transfer");
    case LedgerKind::adjustment: return QStringLiteral("LedgerKind.adjustment");
    }
    // Reached only by a value outside the enum. With no default case, a compiler that checks enum
    // switches can point out a new kind that has no text.
    return {};
}

QString ledgerSourceLabel(const Json &value)
{
    const QString code = textForm(value).trimmed();
    // The text "null" counts as missing, like a real null, which textForm turns into the empty
    // text. The dash is the same in both languages and skips t().
    if (code.isEmpty() || code == QLatin1String("null"))
        return QStringLiteral("—");
    const auto known = sourceLabels().constFind(code);
    if (known != sourceLabels().constEnd())
        return t(*known);
    // A charge type absent from the table still reads as a charge. The final dot is part of the
    // test, so a bare "loan.charge" gets the general label below.
    if (code.startsWith(QLatin1String("loan.charge.")))
        return t(QStringLiteral("Encargo do crédito"));
    return t(QStringLiteral("Outro movimento"));
}

LedgerKind ledgerSourceKind(const Json &value)
{
    // Untrimmed on purpose: the kind follows the code exactly as stored.
    const QString code = textForm(value);
    // The first matching test decides, so the order matters: a code such as "transfer.reversal" is
    // a reversal, not a transfer.
    if (code.contains(QLatin1String("reversal")) || code.endsWith(QLatin1String("waiver")))
        return LedgerKind::reversal;
    if (code.startsWith(QLatin1String("transfer")))
        return LedgerKind::transfer;
    if (code.contains(QLatin1String("adjustment")))
        return LedgerKind::adjustment;
    // Outflows are matched as whole codes, so a new outgoing code must be added here or it counts
    // as income, as "payment" and "loan.settlement" do.
    if (code == QLatin1String("disbursement") || code == QLatin1String("loan.topup")
        || code == QLatin1String("manual.withdrawal") || code == QLatin1String("loan.write_off"))
        return LedgerKind::outflow;
    return LedgerKind::income;
}

QString ledgerAccountLabel(const Json &value)
{
    // A code sent as the number 4300 and one sent as the text "4300" find the same entry.
    const QString code = textForm(value).trimmed();
    const auto known = accountLabels().constFind(code);
    if (known != accountLabels().constEnd())
        return code + QStringLiteral(" · ") + t(*known);
    return t(QStringLiteral("Conta")) + QLatin1Char(' ') + code;
}
