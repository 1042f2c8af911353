/*
 * Holds what a stage form shows and submits, apart from any widget. The controller's lists are
 * copied once, so the positions that serve as process keys keep their meaning while the form is
 * open. Picker selections have keys of their own, while drop-down values go to m_choices and typed
 * or loaded text to m_texts; problems() checks them and collect() hands the two maps over.
 * beginProfile() opens each round of reads with a number, and answers carrying an older number
 * change nothing.
 */
#include "features/credit/presentation/stage_form/stage_form_state.h"

#include "core/domain/money.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/domain/restructuring_vocabulary.h"

namespace {

const QString kChooseOption = QStringLiteral("Seleccione uma opção.");

// Rounds to whole cents before formatting; an amount for which no cents can be given is shown as
// zero.
QString centsText(double meticais)
{
    return moneyAmount(roundedCents(meticais).value_or(0));
}

// Process entries are keyed by their position: cases without an id, or with
// the placeholder code, must stay apart too.
QList<SelectorItem> positionKeyed(QList<SelectorItem> items)
{
    // The entry at position 2 gets the key "2", which selectedCase() reads back as an index into
    // the cases.
    for (int position = 0; position < items.size(); ++position)
        items[position].key = QString::number(position);
    return items;
}

// The client entry of a case's client name: "Ana" or "Ana · CL-7".
bool namesClient(const SelectorItem &item, const QString &name)
{
    // The separator belongs to the test: without it "Ana" would also match "Anabela · CL-9".
    return item.label == name || item.label.startsWith(name + QStringLiteral(" \u00b7 "));
}

// An empty key means that nothing is chosen. It gives an empty label, as does a key that is not in
// the list, and validate() treats an empty text as a missing choice.
QString labelOfKey(const QList<SelectorItem> &items, const QString &key)
{
    if (key.isEmpty())
        return {};
    for (const SelectorItem &item : items) {
        if (item.key == key)
            return item.label;
    }
    return {};
}

} // namespace

StageFormInputs StageFormInputs::from(const CreditStagesController &controller, std::optional<CreditCase> givenCase)
{
    StageFormInputs inputs;
    inputs.route = controller.stage();
    inputs.givenCase = std::move(givenCase);
    // Process keys are positions in this very list, so the picker's entries and selectedCase()
    // must both work from it.
    inputs.processCases = inputs.route == u"credit-disbursement" ? controller.disbursementEligibleCases()
                                                                 : controller.cases();
    inputs.screenSelected = controller.selected();
    inputs.clients = controller.clientOptions();
    inputs.authorizers = controller.authorizers();
    inputs.accounts = controller.accounts();
    inputs.products = controller.products();
    return inputs;
}

StageFormState::StageFormState(StageFormInputs inputs) : m_inputs(std::move(inputs))
{
    m_fields = stageFields(m_inputs.route, m_inputs.givenCase, m_inputs.accounts, m_inputs.products);

    QList<QPair<QString, QString>> processes;
    for (const CreditCase &creditCase : m_inputs.processCases)
        processes.append({creditCase.id, creditCase.processLabel()});
    m_processItems = positionKeyed(distinctItems(processes));
    m_clientItems = distinctItems(m_inputs.clients);
    QList<QPair<QString, QString>> authorizers;
    // Authorisers come as bare labels without an id, which is why they are keyed by position.
    for (const QString &label : m_inputs.authorizers)
        authorizers.append({QString(), label});
    m_authorizerItems = positionKeyed(distinctItems(authorizers));

    const std::optional<CreditCase> &given = m_inputs.givenCase;
    // With a given case the client and process pickers follow it and stay without a key if it is
    // not listed; they do not fall back to the first entry, which would be someone else's. Without
    // one, both start on their first entry.
    if (given) {
        for (const SelectorItem &item : m_clientItems) {
            if (namesClient(item, given->clientName)) {
                m_clientKey = item.key;
                break;
            }
        }
        // The process the form was opened for is the one it shows: the same
        // record, not merely the first with the same code.
        for (int position = 0; position < m_inputs.processCases.size() && m_processKey.isEmpty(); ++position) {
            const CreditCase &offered = m_inputs.processCases[position];
            if (!given->id.isEmpty() ? offered.id == given->id : offered.code == given->code)
                m_processKey = QString::number(position);
        }
        // The case is not on offer, for instance on disbursement when it is not eligible. The
        // picker then shows its code, and selectedCase() returns the given case itself.
        if (m_processKey.isEmpty())
            m_processFallback = given->code;
    } else {
        if (!m_clientItems.isEmpty())
            m_clientKey = m_clientItems.first().key;
        if (!m_processItems.isEmpty())
            m_processKey = m_processItems.first().key;
    }
    if (!m_authorizerItems.isEmpty())
        m_authorizerKey = m_authorizerItems.first().key;

    for (const StageField &field : m_fields) {
        switch (field.kind()) {
        case StageField::Kind::ClientPicker:
        case StageField::Kind::ProcessPicker:
        case StageField::Kind::AuthorizerPicker:
            m_choices[field.key] = field.value;
            break;
        case StageField::Kind::DropDown:
            // With neither an initial value nor options the choice stays empty, and validate()
            // reports it.
            m_choices[field.key] =
                field.value.isEmpty() && !field.options->isEmpty() ? field.options->first().first : field.value;
            break;
        case StageField::Kind::GuaranteeEditor:
        case StageField::Kind::Text:
            m_texts[field.key] = field.value;
            break;
        }
    }
    // Comes last because it replaces the "amount" text that the loop has just set from the field's
    // own value.
    syncDisbursementCase();
}

// The pointer leads into m_fields, so it must not be kept beyond the life of this state. An
// unknown key gives null.
const StageField *StageFormState::field(const QString &key) const
{
    for (const StageField &candidate : m_fields) {
        if (candidate.key == key)
            return &candidate;
    }
    return nullptr;
}

bool StageFormState::showsTerms() const
{
    return route() == u"financial-analysis" || route() == u"credit-approval" || route() == u"credit-authorization"
           || route() == u"credit-disbursement";
}

QString StageFormState::processText() const
{
    return m_processKey.isEmpty() ? m_processFallback : labelOfKey(m_processItems, m_processKey);
}

QString StageFormState::clientText() const
{
    if (!m_clientKey.isEmpty())
        return labelOfKey(m_clientItems, m_clientKey);
    // A client the page no longer lists is still named as the case names it.
    return m_inputs.givenCase ? m_inputs.givenCase->clientName : QString();
}

QString StageFormState::authorizerText() const
{
    return labelOfKey(m_authorizerItems, m_authorizerKey);
}

// On disbursement the amount belongs to the process, so it has to follow each change of the key.
void StageFormState::chooseProcess(const QString &key)
{
    m_processKey = key;
    syncDisbursementCase();
}

void StageFormState::chooseClient(const QString &key)
{
    m_clientKey = key;
}

void StageFormState::chooseAuthorizer(const QString &key)
{
    m_authorizerKey = key;
}

QString StageFormState::processPickerLabel() const
{
    return route() == u"credit-disbursement" ? QStringLiteral("Cliente apto / processo")
                                             : QStringLiteral("Processo / contrato");
}

// Tries the listed process at the chosen position, then the case the form was opened for, then the
// one selected on the screen. An empty key is not a number; without the flag toInt() would return
// 0 and the first process would be taken by mistake.
std::optional<CreditCase> StageFormState::selectedCase() const
{
    bool isPosition = false;
    const int position = m_processKey.toInt(&isPosition);
    if (isPosition && position >= 0 && position < m_inputs.processCases.size())
        return m_inputs.processCases[position];
    if (m_inputs.givenCase)
        return m_inputs.givenCase;
    return m_inputs.screenSelected;
}

void StageFormState::setText(const QString &key, const QString &value)
{
    m_texts[key] = value;
}

void StageFormState::setChoice(const QString &key, const QString &value)
{
    m_choices[key] = value;
    if (!isRestructuring() || key != u"reason")
        return;
    // collect() sends hidden texts too. A value typed for the former restructuring type would
    // therefore be submitted with the new one if the fields the new type does not show were not
    // emptied.
    const QStringList shown = restructuringFieldsFor(value);
    for (const StageField &field : m_fields) {
        if (field.kind() != StageField::Kind::Text)
            continue;
        if (field.key == u"client" || field.key == u"contract" || field.key == u"reason" || shown.contains(field.key))
            continue;
        m_texts[field.key].clear();
    }
}

// An empty choice counts as "hardship", so labels, visibility and required fields have a type to
// go by.
QString StageFormState::restructuringType() const
{
    const QString type = m_choices.value(QStringLiteral("reason"));
    return type.isEmpty() ? QStringLiteral("hardship") : type;
}

bool StageFormState::visible(const StageField &field) const
{
    if (!isRestructuring() || field.key == u"client" || field.key == u"contract" || field.key == u"reason")
        return true;
    return restructuringFieldsFor(restructuringType()).contains(field.key);
}

QString StageFormState::labelOf(const StageField &field) const
{
    return isRestructuring() ? restructuringFieldLabel(restructuringType(), field.key, field.label) : field.label;
}

// A field without the mark is required on each route. The mark itself gives way only to a
// restructuring type that requires the field.
bool StageFormState::optionalOf(const StageField &field) const
{
    if (!field.optional)
        return false;
    return !isRestructuring() || !restructuringFieldRequired(restructuringType(), field.key);
}

// The disbursement amount is locked because syncDisbursementCase() sets it from the chosen
// process.
bool StageFormState::readOnly(const StageField &field) const
{
    return field.prefilled || (isRestructuring() && field.key == u"capital")
           || (route() == u"credit-disbursement" && field.key == u"amount");
}

// Returns the first objection to a field, or none. The two special cases must come before the
// general test: "conditions" is demanded for a rejection even when the field is optional.
std::optional<QString> StageFormState::validate(const StageField &field) const
{
    switch (field.kind()) {
    case StageField::Kind::ClientPicker:
        if (clientText().isEmpty())
            return QStringLiteral("Seleccione o cliente.");
        return std::nullopt;
    case StageField::Kind::ProcessPicker:
        return processText().isEmpty() ? std::optional(kChooseOption) : std::nullopt;
    case StageField::Kind::AuthorizerPicker:
        return authorizerText().isEmpty() ? std::optional(kChooseOption) : std::nullopt;
    case StageField::Kind::DropDown:
        return choice(field.key).isEmpty() ? std::optional(kChooseOption) : std::nullopt;
    case StageField::Kind::GuaranteeEditor:
        return std::nullopt;
    case StageField::Kind::Text:
        break;
    }
    // Emptiness alone would not reveal this, since applyProfile() writes an amount into the field
    // even when the income is zero.
    if (isFinancialAnalysis() && field.key == u"income" && m_missingIncome)
        return QStringLiteral("Registe o rendimento mensal no cadastro do cliente.");
    // The server refuses a rejection without its reason; saying so here keeps
    // what the committee typed instead of losing the form to an error.
    if (route() == u"credit-approval" && field.key == u"conditions" && choice(QStringLiteral("decision")) == u"rejected"
        && text(field.key).trimmed().isEmpty())
        return QStringLiteral("Indique o motivo da recusa.");
    if (optionalOf(field) || !text(field.key).trimmed().isEmpty())
        return std::nullopt;
    // The user cannot type into such a field, so the message speaks of data not yet loaded instead
    // of asking for input.
    if (field.prefilled)
        return QStringLiteral("Dados do cliente ainda não carregados.");
    return QStringLiteral("Preencha este campo.");
}

QMap<QString, QString> StageFormState::problems() const
{
    QMap<QString, QString> found;
    for (const StageField &candidate : m_fields) {
        // A required field of another restructuring type is hidden and must not block the save
        // with a message nobody can see.
        if (!visible(candidate))
            continue;
        if (const std::optional<QString> message = validate(candidate))
            found[candidate.key] = *message;
    }
    return found;
}

void StageFormState::syncDisbursementCase()
{
    if (route() != u"credit-disbursement")
        return;
    const std::optional<CreditCase> creditCase = selectedCase();
    if (!creditCase)
        return;
    m_texts[QStringLiteral("amount")] = centsText(creditCase->amount);
}

// Makes earlier numbers stale. If process A was read under 4 and B is then chosen under 5, A's
// late answer still carries 4 and is dropped. The number rises on each route because the terms are
// compared with it too.
int StageFormState::beginProfile()
{
    ++m_generation;
    if (isFinancialAnalysis()) {
        // Emptied at once, so the former client's figures do not stand beside the new process
        // during the read.
        for (const char *key : {"income", "expenses", "debt"})
            m_texts[QLatin1String(key)].clear();
        m_profileMessage = QStringLiteral("A carregar os dados do cliente…");
    }
    return m_generation;
}

void StageFormState::applyProfile(int generation, const std::optional<ClientCreditProfile> &profile)
{
    if (generation != m_generation)
        return;
    if (!profile) {
        m_profileMessage = QStringLiteral("Seleccione um pedido para carregar os dados do cliente.");
        return;
    }
    m_texts[QStringLiteral("income")] = moneyAmount(profile->monthlyIncomeCents);
    m_texts[QStringLiteral("expenses")] = moneyAmount(profile->monthlyExpensesCents);
    m_texts[QStringLiteral("debt")] = moneyAmount(profile->obligationsCents);
    m_texts[QStringLiteral("history")] = profile->history;
    // Less than one cent counts as no income; validate() then refuses the form until a profile
    // with an income has been applied.
    m_missingIncome = profile->monthlyIncomeCents < 1;
    const std::optional<CreditCase> creditCase = selectedCase();
    const QString client = creditCase ? creditCase->clientName : QString();
    if (m_missingIncome)
        m_profileMessage =
            client + QStringLiteral(" não tem rendimento mensal no cadastro. Actualize o cliente antes da análise.");
    else
        m_profileMessage = QStringLiteral("Valores do cadastro de ") + client
                           + QStringLiteral(" e dos seus créditos. Para corrigir, edite o cliente.");
}

// Sets only the message; the figures stay empty, as beginProfile() left them.
void StageFormState::profileFailed(int generation, const QString &failure)
{
    if (generation == m_generation)
        m_profileMessage = QStringLiteral("Não foi possível carregar os dados do cliente: ") + failure;
}

// Drops the former terms before the read starts, so they are not shown under the newly chosen
// process.
void StageFormState::beginTerms()
{
    if (!showsTerms())
        return;
    m_terms.reset();
    m_termsMessage = selectedCase() ? QStringLiteral("A carregar as condições do processo…")
                                    : QStringLiteral("Seleccione um processo para ver as condições.");
}

void StageFormState::applyTerms(int generation, StageTerms terms)
{
    if (generation != m_generation)
        return;
    // Terms and message replace each other: one is set while the other is reset.
    m_terms = std::move(terms);
    m_termsMessage.reset();
}

void StageFormState::termsFailed(int generation, const QString &failure)
{
    if (generation == m_generation)
        m_termsMessage = QStringLiteral("Não foi possível carregar as condições: ") + failure;
}

// Texts are trimmed, so one of spaces only is sent as empty, which is also how validate() sees it.
// On the financial analysis the editor's two texts are written last and replace any entry already
// stored under the same keys.
StageFormState::Submission StageFormState::collect(const QString &guaranteesText,
                                                   const QString &guaranteeItemsText) const
{
    Submission submission;
    submission.choices = m_choices;
    for (auto text = m_texts.cbegin(); text != m_texts.cend(); ++text)
        submission.texts[text.key()] = text.value().trimmed();
    if (isFinancialAnalysis()) {
        submission.texts[QStringLiteral("guarantees")] = guaranteesText;
        submission.texts[QStringLiteral("guaranteeItems")] = guaranteeItemsText;
    }
    return submission;
}
