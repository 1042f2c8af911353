/*
 * Supplies four categories of settings: credit rules, approvals, numbering and finance. Each
 * function returns a new SettingsCategory built from literals, and none calls another; the two
 * option lists in the unnamed namespace are constants that creditCategory reads. Some fields are
 * linked from outside by key name: validationErrors looks up minimumCredit and maximumCredit
 * directly. Fields marked .money read and show amounts in the form 1.234,50, while the other
 * number fields take a plain number.
 */
#include "features/settings/domain/settings_field_builder.h"

// The credit rules, the approval route, document numbering and finance.
namespace settings_tables {

namespace {

// Built during program start, so creditCategory must not be called from another file's global
// initialiser, where this vector may not exist yet. The pointers stay valid because string
// literals live as long as the program.
const std::vector<const char *> kCurrencies{"MZN", "USD", "ZAR"};
// Shared by the type fields of stamp duty, disbursement fee and preparation fee. Rewording an
// entry changes the accepted value of all three, and the defaults that use it must be reworded
// too.
const std::vector<const char *> kFeeKinds{"Percentagem", "Valor fixo"};

} // namespace

// minimumCredit and maximumCredit have bounds of their own, but a maximum of 900 with a minimum of
// 1000 satisfies both. validationErrors catches that pair by key, so renaming either key breaks
// the comparison. The defaults, 1000 and 500000, satisfy it.
SettingsCategory creditCategory()
{
    // Each fee is a pair of fields, a type and a value. The value has neither .max nor .money, as
    // it holds a percentage such as 1 or a fixed amount such as 100, depending on the type. It is
    // therefore read as a plain number, and a typed "1.000,00" is refused because the comma
    // becomes a second dot. Texts such as creditStates are one string with "; " between entries;
    // adjacent literals are joined as they stand, so the space ending a piece is part of the
    // separator.
    return category(
        "credit", "Configurações de crédito", "Parâmetros globais e limites para a configuração dos produtos.", true,
        {
            section("Valores e cálculo", "Valores globais sujeitos às políticas aprovadas pela instituição.",
                    {
                        field("creditCurrency", "Moeda do crédito", "MZN", {.options = kCurrencies}),
                        field("decimals", "Casas decimais", 2, {.min = 0, .max = 4}),
                        field("minimumCredit", "Crédito mínimo (MZN)", 1000, {.min = 0, .money = true}),
                        field("maximumCredit", "Crédito máximo (MZN)", 500000, {.min = 1, .money = true}),
                        field("frequency", "Periodicidade padrão", "Mensal",
                              {.options = {"Diária", "Semanal", "Quinzenal", "Mensal", "Trimestral"}}),
                        field("interestMethod", "Método de juros", "Saldo devedor",
                              {.options = {"Saldo devedor", "Juros simples", "Prestação constante"}}),
                        field("interestRate", "Taxa de juros por período (%)", 3, {.min = 0, .max = 100}),
                        field("dailyInterest", "Juros de mora ao dia (%)", 0.1, {.min = 0, .max = 100}),
                        field("rounding", "Arredondamento", "Comercial",
                              {.options = {"Comercial", "Para cima", "Para baixo"}}),
                        field("graceDays", "Carência (dias)", 0, {.min = 0, .max = 365}),
                        field("lateTolerance", "Tolerância de atraso (dias)", 3, {.min = 0, .max = 90}),
                        field("latePenalty", "Multa fixa (MZN)", 150, {.min = 0, .money = true}),
                        field("effortRate", "Taxa de esforço máxima (%)", 35, {.min = 1, .max = 100}),
                    }),
            section("Garantias e elegibilidade", "Requisitos comuns a novos pedidos de crédito.",
                    {
                        field("guarantors", "Número mínimo de avalistas", 1, {.min = 0, .max = 5}),
                        field("collateral", "Exigir garantia", true),
                        field("minimumAge", "Idade mínima", 18, {.min = 18, .max = 75}),
                        field("requiredDocuments", "Documentos obrigatórios",
                              "BI / DIRE; NUIT; comprovativo de residência; comprovativo de rendimento"),
                        field("eligibility", "Critérios gerais",
                              "Capacidade de pagamento verificada; identificação válida; ausência de dívida vencida "
                              "não regularizada."),
                        field("productOverride", "Permitir sobrescrita pelo produto", true,
                              {.hint = "Os produtos podem substituir taxa, prazo e periodicidade, dentro dos limites "
                                       "globais."}),
                        field("overrideFields", "Campos sobrescrevíveis", "Taxa de juros; prazo; periodicidade; carência"),
                    }),
            section("Desembolso e ciclo de crédito", "Regras para emissão, liquidação e renegociação.",
                    {
                        field("automaticCollection", "Cobrança automática", false),
                        field("earlySettlement", "Permitir liquidação antecipada", true),
                        field("refinance", "Permitir refinanciamento", true),
                        field("restructure", "Permitir reestruturação", true),
                        field("signedContract", "Exigir contrato assinado antes do desembolso", true),
                        field("stampDutyType", "Imposto de selo — tipo", "Percentagem", {.options = kFeeKinds}),
                        field("stampDuty", "Imposto de selo — valor", 0, {.min = 0}),
                        field("disbursementFeeType", "Taxa de desembolso — tipo", "Percentagem",
                              {.options = kFeeKinds}),
                        field("disbursementFee", "Taxa de desembolso — valor", 1, {.min = 0}),
                        field("preparationFeeType", "Taxa de preparo — tipo", "Valor fixo", {.options = kFeeKinds}),
                        field("preparationFee", "Taxa de preparo — valor", 100, {.min = 0}),
                        field("feePayer", "Responsável pelas taxas", "Cliente", {.options = {"Cliente", "Instituição"}}),
                        field("creditStates", "Estados do crédito",
                              "Rascunho; Em análise; Aprovado; Rejeitado; Contratado; Desembolsado; Em cobrança; "
                              "Liquidado; Reestruturado"),
                    }),
        });
}

// "workflow" is the category's id here. settingKeyLabel has an entry of the same name for a
// structured key, with a different label, so the two must not be taken for one.
SettingsCategory workflowCategory()
{
    // escalationAmount starts at 1, so a typed 0 gives "Mínimo: 1,00.". The default role "Gestor"
    // is also the one structuredSettingProblem requires in a roles list, so a list without the
    // default role is refused. approvalDeadline is in hours: 48 is two days and the upper bound of
    // 720 is thirty.
    return category(
        "workflow", "Fluxos e aprovações", "Responsáveis, limites e segregação de funções em cada etapa.", true,
        {
            section("Autorizações superiores", "Encaminhamento de operações que excedem a autonomia do perfil.",
                    {
                        field("selfApproval", "Permitir aprovação do próprio pedido", false),
                        field("escalationAmount", "Autorização superior a partir de (MZN)", 100000,
                              {.min = 1, .money = true}),
                        field("escalationRole", "Perfil de autorização superior", "Gestor",
                              {.options = {"Gestor", "Comité de crédito"}}),
                        field("approvalLevels", "Níveis de aprovação", 2, {.min = 1, .max = 5}),
                        field("approvalDeadline", "Prazo por etapa (horas)", 48, {.min = 1, .max = 720}),
                    }),
        });
}

// None of these fields is required, so the two texts may be cleared. Bounds include their ends:
// sequenceDigits takes 4 and 10 and refuses 3 and 11.
SettingsCategory numberingCategory()
{
    // The two pieces of legalText join into one string; the space after "cliente" keeps the words
    // apart.
    return category(
        "numbering", "Numeração e documentos", "Sequências, templates e textos institucionais.", true,
        {
            section("Composição dos identificadores", "Regras usadas na composição dos identificadores institucionais.",
                    {
                        field("includeYear", "Incluir ano", true),
                        field("includeBranch", "Incluir código da agência", true),
                        field("sequenceDigits", "Dígitos da sequência", 6, {.min = 4, .max = 10}),
                        field("resetSequence", "Reiniciar sequência", "Anualmente", {.options = {"Anualmente", "Nunca"}}),
                        field("legalText", "Texto legal complementar",
                              "As condições particulares e o plano de prestações integram o contrato. O cliente "
                              "declara ter recebido informação sobre os custos do crédito."),
                        field("documentNotes", "Observações institucionais",
                              "Conserve este documento. Para esclarecimentos contacte a sua agência."),
                    }),
        });
}

// financialLimit accepts 0, unlike escalationAmount in the workflow category, whose least value is
// 1. As a money field it also takes a typed "25.000,00", which a plain number field refuses.
SettingsCategory financeCategory()
{
    // Lists such as paymentMethods are single texts with ";" between entries. validateSetting has
    // no rule for these keys, so the entries are not checked one by one.
    return category(
        "finance", "Financeiro", "Contas, meios de pagamento, controlo e fechos financeiros.", true,
        {
            section("Regras financeiras", "Configuração comum a desembolsos, reembolsos e movimentos internos.",
                    {
                        field("paymentMethods", "Formas de pagamento",
                              "Numerário; Transferência bancária; M-Pesa; e-Mola; mKesh"),
                        field("incomeCategories", "Categorias de receitas", "Juros; Comissões; Multas; Outras receitas"),
                        field("expenseCategories", "Categorias de despesas",
                              "Pessoal; Renda; Serviços; Transporte; Outras despesas"),
                        field("costCenters", "Centros de custo", "Sede; Agência Matola; Agência Beira"),
                        field("reversalReason", "Exigir motivo para estornos", true),
                        field("reversalApproval", "Exigir aprovação de estornos", true),
                        field("financialLimit", "Limite sem aprovação superior (MZN)", 25000,
                              {.min = 0, .money = true}),
                        field("dailyClosing", "Exigir fecho diário de caixa", true),
                        field("periodClosing", "Fecho do período", "Mensal",
                              {.options = {"Mensal", "Trimestral", "Anual"}}),
                        field("closedPeriodLock", "Bloquear movimentos em períodos fechados", true),
                        field("paymentReference", "Exigir referência em pagamentos electrónicos", true),
                    }),
        });
}

} // namespace settings_tables
