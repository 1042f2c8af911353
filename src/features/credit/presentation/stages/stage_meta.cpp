#include "features/credit/presentation/stages/stage_meta.h"

#include <array>

namespace {

// Code points of the regular Fluent System Icons font.
constexpr char32_t moneyIcon = 0xF550;
constexpr char32_t chartIcon = 0xF340;
constexpr char32_t checkCircleIcon = 0xF299;
constexpr char32_t shieldCheckIcon = 0xEAC9;
constexpr char32_t walletIcon = 0xEE2D;
constexpr char32_t documentIcon = 0xF379;
constexpr char32_t swapArrowsIcon = 0xF18E;

const std::array<StageMeta, 7> &table()
{
    static const std::array<StageMeta, 7> entries{{
        {QStringLiteral("financing"), QStringLiteral("Financiamento"),
         QStringLiteral("Pedidos, contratos e condições comerciais do crédito."), QStringLiteral("Novo financiamento"),
         moneyIcon, 0xFF16836A,
         {QStringLiteral("Novo"), QStringLiteral("Em análise"), QStringLiteral("Aprovado"), QStringLiteral("Concluído")}},
        {QStringLiteral("financial-analysis"), QStringLiteral("Análise financeira"),
         QStringLiteral("Avalie capacidade de pagamento, risco e evidências do cliente."), QStringLiteral("Nova análise"),
         chartIcon, 0xFF2672EC,
         {QStringLiteral("Pendente"), QStringLiteral("Em revisão"), QStringLiteral("Parecer favorável"),
          QStringLiteral("Concluído")}},
        {QStringLiteral("credit-approval"), QStringLiteral("Aprovar crédito"),
         QStringLiteral("Decisões de comité com trilho de auditoria e parecer documentado."),
         QStringLiteral("Registar decisão"), checkCircleIcon, 0xFF0F7B6C,
         {QStringLiteral("Pendente"), QStringLiteral("Em comité"), QStringLiteral("Aprovado"), QStringLiteral("Rejeitado")}},
        {QStringLiteral("credit-authorization"), QStringLiteral("Autorizar crédito"),
         QStringLiteral("Submeta operações aprovadas para autorização final."), QStringLiteral("Nova autorização"),
         shieldCheckIcon, 0xFF6C4AB6,
         {QStringLiteral("Pendente"), QStringLiteral("Submetido"), QStringLiteral("Autorizado"),
          QStringLiteral("Devolvido")}},
        {QStringLiteral("credit-disbursement"), QStringLiteral("Desembolso"),
         QStringLiteral("Confirme conta, método, taxas e comprovativo antes de desembolsar."),
         QStringLiteral("Preparar desembolso"), walletIcon, 0xFF0078D4,
         {QStringLiteral("Pendente"), QStringLiteral("Preparado"), QStringLiteral("Desembolsado"),
          QStringLiteral("Bloqueado")}},
        {QStringLiteral("credit-status"), QStringLiteral("Estado do crédito"),
         QStringLiteral("Acompanhe a carteira, prestações, garantias e histórico de cada contrato."),
         QStringLiteral("Abrir contrato"), documentIcon, 0xFF0F6CBD, {}},
        {QStringLiteral("credit-restructuring"), QStringLiteral("Reestruturação de crédito"),
         QStringLiteral("Simule novas condições e registe acordos com rastreabilidade."),
         QStringLiteral("Nova reestruturação"), swapArrowsIcon, 0xFFCA5010,
         {QStringLiteral("Pendente"), QStringLiteral("Em simulação"), QStringLiteral("Aprovado"),
          QStringLiteral("Concluído")}},
    }};
    return entries;
}

} // namespace

const StageMeta &stageMetaFor(const QString &route)
{
    for (const StageMeta &meta : table()) {
        if (meta.route == route)
            return meta;
    }
    return table().front();
}
