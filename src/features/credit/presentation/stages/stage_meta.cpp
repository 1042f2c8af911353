/*
 * Keeps the fixed texts, icon, colour and filter values of the seven credit process routes in one
 * static table and looks an entry up by its route. The table is built on the first lookup and
 * lives until the program ends, so the references handed out stay valid and callers may hold on to
 * them. The order of the entries matters in one place: the first is also the answer for an unknown
 * route.
 */
#include "features/credit/presentation/stages/stage_meta.h"

#include "features/credit/presentation/stages/stage_icons.h"

#include <array>

namespace {

const std::array<StageMeta, 7> &table()
{
    // The size must match the number of entries: with one too few the array would end in a blank
    // StageMeta whose empty route matches an empty `route`, and with one too many it would not
    // compile. Colours are written alpha first, so 0xFF16836A is the opaque form of 16836A.
    static const std::array<StageMeta, 7> entries{{
        {QStringLiteral("financing"), QStringLiteral("Financiamento"),
         QStringLiteral("Pedidos, contratos e condições comerciais do crédito."), QStringLiteral("Novo financiamento"),
         stage_icons::money, 0xFF16836A,
         {QStringLiteral("Novo"), QStringLiteral("Em análise"), QStringLiteral("Aprovado"), QStringLiteral("Concluído")}},
        {QStringLiteral("financial-analysis"), QStringLiteral("Análise financeira"),
         QStringLiteral("Avalie capacidade de pagamento, risco e evidências do cliente."), QStringLiteral("Nova análise"),
         stage_icons::chart, 0xFF2672EC,
         {QStringLiteral("Pendente"), QStringLiteral("Em revisão"), QStringLiteral("Parecer favorável"),
          QStringLiteral("Concluído")}},
        {QStringLiteral("credit-approval"), QStringLiteral("Aprovar crédito"),
         QStringLiteral("Decisões de comité com trilho de auditoria e parecer documentado."),
         QStringLiteral("Registar decisão"), stage_icons::checkCircle, 0xFF0F7B6C,
         {QStringLiteral("Pendente"), QStringLiteral("Em comité"), QStringLiteral("Aprovado"), QStringLiteral("Rejeitado")}},
        {QStringLiteral("credit-authorization"), QStringLiteral("Autorizar crédito"),
         QStringLiteral("Submeta operações aprovadas para autorização final."), QStringLiteral("Nova autorização"),
         stage_icons::shieldCheck, 0xFF6C4AB6,
         {QStringLiteral("Pendente"), QStringLiteral("Submetido"), QStringLiteral("Autorizado"),
          QStringLiteral("Devolvido")}},
        {QStringLiteral("credit-disbursement"), QStringLiteral("Desembolso"),
         QStringLiteral("Confirme conta, método, taxas e comprovativo antes de desembolsar."),
         QStringLiteral("Preparar desembolso"), stage_icons::wallet, 0xFF0078D4,
         {QStringLiteral("Pendente"), QStringLiteral("Preparado"), QStringLiteral("Desembolsado"),
          QStringLiteral("Bloqueado")}},
        {QStringLiteral("credit-status"), QStringLiteral("Estado do crédito"),
         QStringLiteral("Acompanhe a carteira, prestações, garantias e histórico de cada contrato."),
         QStringLiteral("Abrir contrato"), stage_icons::document, 0xFF0F6CBD, {}},
        {QStringLiteral("credit-restructuring"), QStringLiteral("Reestruturação de crédito"),
         QStringLiteral("Simule novas condições e registe acordos com rastreabilidade."),
         QStringLiteral("Nova reestruturação"), stage_icons::swapArrows, 0xFFCA5010,
         {QStringLiteral("Pendente"), QStringLiteral("Em simulação"), QStringLiteral("Aprovado"),
          QStringLiteral("Concluído")}},
    }};
    return entries;
}

} // namespace

const StageMeta &stageMetaFor(const QString &route)
{
    // The comparison is exact and case-sensitive: "Financing" matches no entry and gets the
    // fallback.
    for (const StageMeta &meta : table()) {
        if (meta.route == route)
            return meta;
    }
    // Also the result for an empty route; another entry put first would become the fallback.
    return table().front();
}
