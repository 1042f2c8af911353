/*
 * Describes the form of each credit stage as data: the fields in display order, an introduction
 * and a closing remark, all chosen by the route's name. Small builders set the flags of one kind
 * of field, stage functions assemble them into lists, and stageFields picks the list.
 * StageField::kind later turns the flags into a single kind. Nothing is stored between calls, so
 * the values a form opens with come only from the case, accounts and products passed in.
 */
#include "features/credit/presentation/stage_form/stage_field.h"

#include "core/domain/money.h"
#include "features/credit/domain/restructuring_term_options.h"

namespace {

// Sets only the picker flag; the records to choose from are not part of the field. The key differs
// by stage: "process" in analysis, approval and authorization, "contract" in disbursement, status
// and restructuring. Code that reads the form has to use the matching one.
StageField processPicker(const QString &key, const QString &label)
{
    StageField field;
    field.key = key;
    field.label = label;
    field.processPicker = true;
    return field;
}

StageField dropDown(const QString &key, const QString &label, StageField::Options options)
{
    StageField field;
    field.key = key;
    field.label = label;
    // Assigning the list is what makes the field a drop-down, even when the list is empty, as with
    // no accounts: kind() asks whether options were set, not how many there are.
    field.options = std::move(options);
    return field;
}

// The plain field the other text builders start from. With no flag and no options set, kind()
// falls through to Text.
StageField text(const QString &key, const QString &label)
{
    StageField field;
    field.key = key;
    field.label = label;
    return field;
}

StageField prefilledAmount(const QString &key, const QString &label)
{
    StageField field = text(key, label);
    field.numeric = true;
    // Marks the field as prefilled without giving it a value here; the figure has to come from
    // outside this description.
    field.prefilled = true;
    return field;
}

StageField notes(const QString &key, const QString &label)
{
    StageField field = text(key, label);
    field.multiline = true;
    // Notes carry the optional flag in every stage that uses this builder, whatever the other
    // fields of the form hold.
    field.optional = true;
    return field;
}

StageField clientPicker(QString value = {})
{
    StageField field;
    field.key = QStringLiteral("client");
    field.label = QStringLiteral("Cliente");
    // The value is the client's name when restructuring opens on a case, and empty otherwise.
    field.value = std::move(value);
    field.clientPicker = true;
    return field;
}

QList<StageField> financialAnalysis()
{
    // Built with text() alone, so unlike the notes below it is neither multiline nor marked
    // optional.
    StageField history = text(QStringLiteral("history"), QStringLiteral("Histórico de crédito"));
    StageField guarantees;
    guarantees.key = QStringLiteral("guarantees");
    guarantees.label = QStringLiteral("Garantias verificadas");
    guarantees.guaranteeEditor = true;
    return {
        processPicker(QStringLiteral("process"), QStringLiteral("Pedido de crédito / cliente")),
        prefilledAmount(QStringLiteral("income"), QStringLiteral("Rendimento mensal líquido (MT)")),
        prefilledAmount(QStringLiteral("expenses"), QStringLiteral("Despesas mensais (MT)")),
        prefilledAmount(QStringLiteral("debt"), QStringLiteral("Prestações de dívidas actuais (MT)")),
        history,
        guarantees,
        dropDown(QStringLiteral("opinion"), QStringLiteral("Parecer do avalista"),
                 {{QString(), QStringLiteral("Seleccione o parecer")},
                  {QStringLiteral("favourable"), QStringLiteral("Favorável")},
                  {QStringLiteral("conditional"), QStringLiteral("Favorável com condições")},
                  {QStringLiteral("unfavourable"), QStringLiteral("Desfavorável")}}),
        notes(QStringLiteral("notes"), QStringLiteral("Justificação técnica")),
    };
}

QList<StageField> committeeDecision()
{
    return {
        processPicker(QStringLiteral("process"), QStringLiteral("Processo para decisão")),
        dropDown(QStringLiteral("decision"), QStringLiteral("Decisão"),
                 {{QStringLiteral("approved"), QStringLiteral("Aprovar")},
                  {QStringLiteral("conditional"), QStringLiteral("Aprovar com condições")},
                  {QStringLiteral("rejected"), QStringLiteral("Rejeitar")}}),
        notes(QStringLiteral("conditions"), QStringLiteral("Condições e deliberação")),
    };
}

QList<StageField> authorization()
{
    StageField authorizer;
    authorizer.key = QStringLiteral("authorizer");
    authorizer.label = QStringLiteral("Responsável pela autorização");
    // The authorizer is a picker of its own kind; like the process picker, it carries no list of
    // people here.
    authorizer.authorizerPicker = true;
    return {
        processPicker(QStringLiteral("process"), QStringLiteral("Processo aprovado")),
        dropDown(QStringLiteral("approval"), QStringLiteral("Parecer de autorização"),
                 {{QStringLiteral("confirmed"), QStringLiteral("Autorizar")},
                  {QStringLiteral("returned"), QStringLiteral("Devolver para correcção")}}),
        authorizer,
        notes(QStringLiteral("notes"), QStringLiteral("Observações formais")),
    };
}

// The source accounts come from the caller, as (key, label) pairs, and are offered unchanged and
// in the same order.
QList<StageField> disbursement(const StageField::Options &accounts)
{
    return {
        processPicker(QStringLiteral("contract"), QStringLiteral("Cliente apto / processo aprovado")),
        dropDown(QStringLiteral("account"), QStringLiteral("Conta de origem"), accounts),
        prefilledAmount(QStringLiteral("amount"), QStringLiteral("Montante a desembolsar (MT)")),
    };
}

QList<StageField> contractView()
{
    // Opens without a client, even when stageFields was given a case: only restructuring takes its
    // starting values from the case.
    return {
        clientPicker(),
        processPicker(QStringLiteral("contract"), QStringLiteral("Contrato a abrir")),
        dropDown(QStringLiteral("view"), QStringLiteral("Área do contrato"),
                 {{QStringLiteral("overview"), QStringLiteral("Resumo e condições")},
                  {QStringLiteral("schedule"), QStringLiteral("Plano de prestações")},
                  {QStringLiteral("payments"), QStringLiteral("Pagamentos e recibos")},
                  {QStringLiteral("risk"), QStringLiteral("Garantias e risco")}}),
        dropDown(QStringLiteral("period"), QStringLiteral("Período de consulta"),
                 {{QStringLiteral("current"), QStringLiteral("Ciclo actual")},
                  {QStringLiteral("all"), QStringLiteral("Todo o histórico")}}),
    };
}

QList<StageField> restructuring(const std::optional<CreditCase> &creditCase, const StageField::Options &accounts,
                                const std::vector<Json> &products)
{
    StageField contract = processPicker(QStringLiteral("contract"), QStringLiteral("Contrato existente"));
    StageField capital = text(QStringLiteral("capital"), QStringLiteral("Saldo actual em dívida (MT)"));
    // Set up by hand rather than through prefilledAmount because the figure is known here: it is
    // written into the value below, without the prefilled flag.
    capital.numeric = true;
    capital.optional = true;
    // Without a case the contract and the balance stay empty and the user picks the contract in
    // the form.
    if (creditCase) {
        // The contract is identified by the case's code, while the client picker below receives
        // the client's name; neither of them uses a record id.
        contract.value = creditCase->code;
        // The stored amount is rounded to cents before it is formatted. When no cents figure can
        // be made of it, the field shows zero instead of failing.
        capital.value = moneyAmount(roundedCents(creditCase->amount).value_or(0));
    }
    StageField extraCapital = text(QStringLiteral("extraCapital"), QStringLiteral("Capital adicional (MT)"));
    extraCapital.numeric = true;
    extraCapital.optional = true;
    // A hint is not a value: leaving the field alone yields empty text, not 0,00. The same holds
    // for the grace days below.
    extraCapital.hint = QStringLiteral("0,00");
    StageField graceDays = text(QStringLiteral("graceDays"), QStringLiteral("Carência (dias)"));
    graceDays.numeric = true;
    graceDays.optional = true;
    graceDays.hint = QStringLiteral("0");
    StageField::Options terms;
    // The terms on offer are derived from the credit products, so the list changes with them and
    // is not fixed like the reasons and frequencies.
    for (const auto &[value, label] : restructuringTermOptions(products))
        terms.append({value, label});
    return {
        clientPicker(creditCase ? creditCase->clientName : QString()),
        contract,
        dropDown(QStringLiteral("reason"), QStringLiteral("Tipo de reestruturação"),
                 {{QStringLiteral("hardship"), QStringLiteral("Dificuldade temporária")},
                  {QStringLiteral("term"), QStringLiteral("Ajuste de prazo")},
                  {QStringLiteral("topup"), QStringLiteral("Adicionar mais capital")},
                  {QStringLiteral("renewal"), QStringLiteral("Renovação (capitalização)")},
                  {QStringLiteral("grace"), QStringLiteral("Período de carência")},
                  {QStringLiteral("waiver"), QStringLiteral("Perdão de juros e mora")}}),
        capital,
        extraCapital,
        dropDown(QStringLiteral("account"), QStringLiteral("Conta de origem do capital adicional"), accounts),
        dropDown(QStringLiteral("term"), QStringLiteral("Novo prazo (do tipo de crédito)"), terms),
        graceDays,
        dropDown(QStringLiteral("frequency"), QStringLiteral("Frequência de pagamento"),
                 {{QStringLiteral("monthly"), QStringLiteral("Mensal")},
                  {QStringLiteral("biweekly"), QStringLiteral("Quinzenal")},
                  {QStringLiteral("weekly"), QStringLiteral("Semanal")},
                  {QStringLiteral("single"), QStringLiteral("Pagamento único")}}),
        notes(QStringLiteral("justification"), QStringLiteral("Justificação e acordo com o cliente")),
    };
}

} // namespace

// Reduces the flags to one kind by testing them in a fixed order, so a field with several flags
// set takes the first match. The pickers and the guarantee editor come before the options, which
// means a picker that also had options would still be a picker. A new kind needs its test placed
// before the final fallback.
StageField::Kind StageField::kind() const
{
    if (clientPicker)
        return Kind::ClientPicker;
    if (processPicker)
        return Kind::ProcessPicker;
    if (guaranteeEditor)
        return Kind::GuaranteeEditor;
    if (authorizerPicker)
        return Kind::AuthorizerPicker;
    if (options)
        return Kind::DropDown;
    return Kind::Text;
}

// The case matters only to restructuring, as do the products; the accounts serve both disbursement
// and restructuring. The other stages ignore all three.
QList<StageField> stageFields(const QString &route, const std::optional<CreditCase> &creditCase,
                              const QList<QPair<QString, QString>> &accounts, const std::vector<Json> &products)
{
    if (route == u"financial-analysis")
        return financialAnalysis();
    if (route == u"credit-approval")
        return committeeDecision();
    if (route == u"credit-authorization")
        return authorization();
    if (route == u"credit-disbursement")
        return disbursement(accounts);
    if (route == u"credit-status")
        return contractView();
    if (route == u"credit-restructuring")
        return restructuring(creditCase, accounts, products);
    // An unknown route gets an empty list, not an error, while stageFormIntro and stageFormInsight
    // still answer it with their general sentences. The route names are repeated in all three
    // functions, so a renamed route must be changed in each.
    return {};
}

// Each of the six routes that have fields has its own sentence here; the last one serves any other
// route.
QString stageFormIntro(const QString &route)
{
    if (route == u"financial-analysis")
        return QStringLiteral("Registe evidências verificáveis para suportar o parecer de capacidade de pagamento.");
    if (route == u"credit-approval")
        return QStringLiteral("Documente a decisão do comité e as condições aprovadas ou o motivo da rejeição.");
    if (route == u"credit-authorization")
        return QStringLiteral("Confirme os controlos obrigatórios antes de libertar a operação para desembolso.");
    if (route == u"credit-disbursement")
        return QStringLiteral("Prepare a transferência para a conta correta e confirme o comprovativo da operação.");
    if (route == u"credit-status")
        return QStringLiteral("Abra o contrato para consultar condições, prestações, pagamentos e eventos de risco.");
    if (route == u"credit-restructuring")
        return QStringLiteral("Altere as condições de um contrato existente preservando o histórico original.");
    return QStringLiteral("Preencha os dados da etapa para avançar o processo.");
}

// Only four routes have a remark of their own. Authorization and status, though they have fields
// and an introduction, share the general sentence at the end with unknown routes.
QString stageFormInsight(const QString &route)
{
    if (route == u"financial-analysis")
        return QStringLiteral("Indicadores: esforço financeiro, endividamento e cobertura da prestação serão "
                              "recalculados ao sincronizar.");
    if (route == u"credit-approval")
        return QStringLiteral("A decisão ficará associada ao utilizador autenticado e ao histórico de auditoria.");
    if (route == u"credit-disbursement")
        return QStringLiteral("A operação só deve ser confirmada após validar saldo, conta de destino e comprovativo.");
    if (route == u"credit-restructuring")
        return QStringLiteral("A nova prestação será comparada com a prestação atual antes da confirmação.");
    return QStringLiteral("Os dados guardados ficam disponíveis para a próxima etapa do ciclo.");
}
