/*
 * Maps a restructuring type to its label, help text, form fields, field labels and required
 * fields. The functions share no table of types: each compares the text itself and has its own
 * fallback, so a new type must be considered in every one. Several help texts describe sums that
 * RestructuringPlan::fromForm carries out, and the two have to change together.
 */
#include "features/credit/domain/restructuring_vocabulary.h"

QString restructuringReason(const QString &type)
{
    if (type == QLatin1String("term"))
        return QStringLiteral("Ajuste de prazo");
    if (type == QLatin1String("settlement"))
        return QStringLiteral("Acordo de liquidação");
    if (type == QLatin1String("topup"))
        return QStringLiteral("Reforço de capital");
    if (type == QLatin1String("renewal"))
        return QStringLiteral("Renovação (capitalização)");
    if (type == QLatin1String("grace"))
        return QStringLiteral("Período de carência");
    if (type == QLatin1String("waiver"))
        return QStringLiteral("Perdão de juros e mora");
    if (type == QLatin1String("consolidation"))
        return QStringLiteral("Consolidação de créditos");
    // "hardship" has no branch of its own and arrives here with the unknown types.
    return QStringLiteral("Dificuldade temporária");
}

// "settlement" and "consolidation" have a label above but no branch here, so they show the
// hardship text.
QString restructuringHelp(const QString &type)
{
    if (type == QLatin1String("term"))
        return QStringLiteral("Muda apenas o prazo e a frequência das prestações. O capital em dívida mantém-se e a "
                              "taxa passa a ser a do escalão do novo prazo.");
    if (type == QLatin1String("topup"))
        return QStringLiteral("Entrega mais dinheiro ao cliente. Novo capital = capital em dívida + capital "
                              "adicional; os juros são recalculados para o novo prazo e o adicional sai da conta "
                              "escolhida.");
    // Matches fromForm, which adds unpaid interest to the capital for this type alone. The payment
    // has to be registered first because the plan takes its figures from the installments.
    if (type == QLatin1String("renewal"))
        return QStringLiteral("O cliente pagou só uma parte (por exemplo, só os juros) e o resto passa a ser o novo "
                              "capital do período seguinte: novo capital = capital em dívida + juros por pagar, com "
                              "juros novos à taxa do novo prazo. Registe primeiro o pagamento em Reembolsos.");
    if (type == QLatin1String("grace"))
        return QStringLiteral("O cliente fica alguns dias sem pagar. Terminada a carência, paga o capital em dívida "
                              "no prazo escolhido.");
    // In the plan this means a rate of 0 and no unpaid interest carried over.
    if (type == QLatin1String("waiver"))
        return QStringLiteral("Os juros e a mora deixam de ser cobrados. O cliente paga apenas o capital em dívida no "
                              "prazo escolhido. Exige justificação.");
    // The last sentence of this text matches RestructuringPlan::schedule, which adds the carried
    // interest to the first new row once interest has been calculated.
    return QStringLiteral("O cliente não consegue pagar como combinado. Pode alargar o prazo e, se necessário, dar "
                          "alguns dias de carência. O capital em dívida mantém-se e os juros já vencidos continuam "
                          "devidos na primeira prestação, sem gerar novos juros.");
}

QStringList restructuringFieldsFor(const QString &type)
{
    // These types show no grace days field, and fromForm falls back to 0 when it can read none.
    if (type == QLatin1String("term") || type == QLatin1String("waiver") || type == QLatin1String("renewal"))
        return {QStringLiteral("capital"), QStringLiteral("term"), QStringLiteral("frequency"),
                QStringLiteral("justification")};
    // Only the top-up asks for extra capital and an account, and it is the one type without a
    // payment frequency.
    if (type == QLatin1String("topup"))
        return {QStringLiteral("capital"), QStringLiteral("extraCapital"), QStringLiteral("account"),
                QStringLiteral("term"),    QStringLiteral("graceDays"),    QStringLiteral("justification")};
    // Holds the same fields as the default list below, but asks for the grace days before the
    // term.
    if (type == QLatin1String("grace"))
        return {QStringLiteral("capital"), QStringLiteral("graceDays"), QStringLiteral("term"),
                QStringLiteral("frequency"), QStringLiteral("justification")};
    return {QStringLiteral("capital"), QStringLiteral("term"), QStringLiteral("graceDays"),
            QStringLiteral("frequency"), QStringLiteral("justification")};
}

QString restructuringFieldLabel(const QString &type, const QString &field, const QString &defaultLabel)
{
    // Plain character pointers let the table be constexpr, which QString members would not.
    struct Label
    {
        const char *type;
        const char *field;
        const char *label; // UTF-8
    };
    // The first row matching both type and field wins, so each pair should appear once. "waiver"
    // with "term" finds its own label, while "renewal" with "graceDays" has no row and keeps the
    // default.
    static constexpr Label kLabels[] = {
        {"grace", "term", "Prazo para pagar depois da carência"},
        {"grace", "graceDays", "Dias sem pagar (carência)"},
        {"waiver", "term", "Prazo para pagar o capital"},
        {"waiver", "justification", "Motivo do perdão e quem o autorizou"},
        {"topup", "term", "Prazo do novo capital"},
        {"topup", "graceDays", "Dias até à primeira prestação (opcional)"},
        {"renewal", "term", "Prazo do novo período"},
        {"hardship", "graceDays", "Dias sem pagar (opcional)"},
    };
    for (const Label &label : kLabels)
        if (type == QLatin1String(label.type) && field == QLatin1String(label.field))
            return QString::fromUtf8(label.label);
    // The "hardship" row matches that exact text only, so an unknown type gets the default label
    // here.
    return defaultLabel;
}

bool restructuringFieldRequired(const QString &type, const QString &field)
{
    // fromForm enforces two of these itself: at least 1 grace day for "grace" and at least 6
    // characters of justification for "waiver". A change to either rule belongs in both places.
    return (type == QLatin1String("grace") && field == QLatin1String("graceDays"))
           || (type == QLatin1String("topup") && field == QLatin1String("extraCapital"))
           || (type == QLatin1String("waiver") && field == QLatin1String("justification"));
}
