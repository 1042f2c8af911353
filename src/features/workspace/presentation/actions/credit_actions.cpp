/*
 * Runs the credit actions of a row: decision, disbursement, reversal, instalment plan and payment.
 * Each takes the row's identifier first and reports an invalid one instead of going on. The
 * writing actions then pass their fields to ask(), which yields values just when the form was
 * confirmed and the page is still there, and hand those values to the host's mutate(). schedule()
 * asks no form: it reads through CreditCommands and shows the result. The free functions that
 * build the fields and the title depend on their arguments alone.
 */
#include "features/workspace/presentation/actions/credit_actions.h"

#include "core/api/record_ids.h"
#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "core/application/failure_message.h"
#include "core/widgets/record_form.h"
#include "features/credit/application/credit_commands.h"
#include "features/workspace/application/workspace_host.h"
#include "features/workspace/presentation/actions/payment_channels.h"
#include "features/workspace/presentation/actions/request_stages.h"

namespace {

// A row without a proper id must never reach a write path.
const QString kInvalidRecord = QStringLiteral(
    "O registo seleccionado não possui um identificador válido. Actualize a lista e seleccione-o novamente.");

// A missing or malformed id both end as nullopt, so callers have a single case to handle before
// they build a path from it.
std::optional<QString> recordId(const Json &row)
{
    const QString id = readText(row, "id");
    if (!isRecordId(id))
        return std::nullopt;
    return id;
}

QString amountText(const Json &row)
{
    // When the amount cannot be formatted as money, the title falls back to the field's raw text,
    // so the dialog still opens.
    try {
        return money(fieldOf(row, "amount_cents"));
    } catch (const std::exception &) {
        return readText(row, "amount_cents");
    }
}

} // namespace

// For a row in "analysis", nextRequestStage() gives "committee": the form then starts on
// "committee", shown as "Comité", with "rejected", shown as "Recusar", as the other choice. A
// request can thus move one step or be refused, but not skip a stage.
std::optional<QList<Field>> decisionFields(const Json &row)
{
    const std::optional<QString> next = nextRequestStage(readText(row, "stage"));
    if (!next)
        return std::nullopt;
    Field stage;
    stage.key = QStringLiteral("stage");
    stage.label = QStringLiteral("Decisão");
    stage.initialValue = *next;
    stage.options = FieldOptions{{*next, requestStageLabel(*next).value_or(*next)},
                                 {QStringLiteral("rejected"), QStringLiteral("Recusar")}};
    Field reason;
    reason.key = QStringLiteral("reason");
    reason.label = QStringLiteral("Motivo (obrigatório para recusar)");
    // One form serves both outcomes, and moving a request forward needs no reason, so the field
    // cannot be mandatory for both.
    reason.optional = true;
    return QList<Field>{stage, reason};
}

QList<Field> disbursementFields()
{
    Field account;
    account.key = QStringLiteral("accountId");
    account.label = QStringLiteral("Conta de desembolso");
    account.resource = QStringLiteral("payment-accounts");
    return {account};
}

QList<Field> reversalFields()
{
    Field reason;
    reason.key = QStringLiteral("reason");
    reason.label = QStringLiteral("Motivo do estorno");
    return {reason};
}

// Only the presence of `loanId` matters here: it drops the loan picker, and its value is not put
// into any field. The caller that passes one has to add it to the submitted values, as pay() does.
QList<Field> CreditActions::paymentFields(std::optional<QString> loanId)
{
    QList<Field> fields;
    if (!loanId) {
        Field loan;
        loan.key = QStringLiteral("loanId");
        loan.label = QStringLiteral("Contrato");
        loan.resource = QStringLiteral("loans");
        fields.append(loan);
    }
    Field account;
    account.key = QStringLiteral("accountId");
    account.label = QStringLiteral("Conta de recebimento");
    account.resource = QStringLiteral("payment-accounts");
    Field amount;
    amount.key = QStringLiteral("amountCents");
    amount.label = QStringLiteral("Montante (MT)");
    amount.type = QStringLiteral("money");
    // A payment of nothing is refused here already, as the server does.
    amount.positive = true;
    Field method;
    method.key = QStringLiteral("method");
    method.label = QStringLiteral("Canal");
    // Must be one of the values in paymentChannels().
    method.initialValue = QStringLiteral("cash");
    method.options = paymentChannels();
    Field reference;
    reference.key = QStringLiteral("externalReference");
    reference.label = QStringLiteral("Referência externa (obrigatória fora de caixa)");
    reference.optional = true;
    fields << account << amount << method << reference;
    return fields;
}

QString disbursementTitle(const Json &row)
{
    return QStringLiteral("Desembolsar ") + amountText(row);
}

QCoro::Task<std::optional<Json>> CreditActions::ask(QString title, QList<Field> fields)
{
    // Both pointers are taken before the first suspension and turn null if their object is
    // destroyed while the form is open. The check after the form tests `lifetime` ahead of
    // m_host.mounted(), so the host is not called once that object is gone.
    const QPointer<QObject> lifetime = m_host.lifetime();
    const QPointer<QWidget> parent = m_host.dialogParent();
    std::optional<Json> values = co_await form(m_host.dialogs(), parent, m_host.api(), title, fields);
    // The page may have gone while the form was up: then nothing is written.
    if (!values || !lifetime || !m_host.mounted())
        co_return std::nullopt;
    co_return values;
}

// The row is taken by value, as in the other actions, because a coroutine keeps its own copy of
// such a parameter across suspensions; a reference could dangle while the form is open. The stage
// is checked before the id, so a row that takes no decision ends silently even when its id is
// invalid.
QCoro::Task<> CreditActions::decide(Json row)
{
    const std::optional<QList<Field>> fields = decisionFields(row);
    if (!fields)
        co_return;
    const std::optional<QString> id = recordId(row);
    if (!id) {
        co_await m_host.feedback(kInvalidRecord, false, QStringLiteral("Operação não confirmada"));
        co_return;
    }
    std::optional<Json> values = co_await ask(QStringLiteral("Decisão do pedido"), *fields);
    if (!values)
        co_return;
    (*values)["version"] = fieldOf(row, "version");
    // The body holds the form's stage and reason plus the version the row had when the action
    // started; it is not read again after the form closes.
    const QString path = QStringLiteral("/requests/") + *id + QStringLiteral("/stage");
    co_await m_host.mutate(QStringLiteral("PATCH"), path, std::move(*values));
}

QCoro::Task<> CreditActions::disburse(Json row)
{
    const std::optional<QString> id = recordId(row);
    if (!id) {
        co_await m_host.feedback(kInvalidRecord, false, QStringLiteral("Operação não confirmada"));
        co_return;
    }
    // The amount appears in the title for the user to check. It is not a form field, so the body
    // carries just the chosen account.
    std::optional<Json> values = co_await ask(disbursementTitle(row), disbursementFields());
    if (!values)
        co_return;
    const QString path = QStringLiteral("/requests/") + *id + QStringLiteral("/disburse");
    co_await m_host.mutate(QStringLiteral("POST"), path, std::move(*values));
}

QCoro::Task<> CreditActions::reversePayment(Json row)
{
    const std::optional<QString> id = recordId(row);
    if (!id) {
        co_await m_host.feedback(kInvalidRecord, false, QStringLiteral("Operação não confirmada"));
        co_return;
    }
    std::optional<Json> values = co_await ask(QStringLiteral("Estornar pagamento"), reversalFields());
    if (!values)
        co_return;
    const QString path = QStringLiteral("/payments/") + *id + QStringLiteral("/reverse");
    co_await m_host.mutate(QStringLiteral("POST"), path, std::move(*values));
}

QCoro::Task<> CreditActions::schedule(Json row)
{
    const std::optional<QString> id = recordId(row);
    if (!id) {
        co_await m_host.feedback(kInvalidRecord, false, QStringLiteral("Operação não concluída"));
        co_return;
    }
    // This action does not pass through ask(), so it keeps its own guard for the time the read
    // takes.
    const QPointer<QObject> lifetime = m_host.lifetime();
    // The message is kept for later because co_await is not allowed inside a catch handler.
    std::optional<QString> failure;
    Json installments;
    try {
        CreditCommands commands(m_host.api());
        installments = co_await commands.installments(*id);
    } catch (const std::exception &error) {
        failure = feedbackMessage(error);
    }
    // Tested before either outcome is shown, so a page that has gone gets neither the failure
    // message nor the dialog.
    if (!lifetime || !m_host.mounted())
        co_return;
    if (failure) {
        co_await m_host.feedback(*failure, false, QStringLiteral("Operação não concluída"));
        co_return;
    }
    // The instalments are wrapped in an object under "schedule", since the dialog is given a
    // record and not a bare list.
    Json record = Json::object();
    record["schedule"] = std::move(installments);
    co_await m_host.details(std::move(record), QStringLiteral("Plano de prestações"));
}

QCoro::Task<> CreditActions::pay(Json row)
{
    const std::optional<QString> id = recordId(row);
    if (!id) {
        co_await m_host.feedback(kInvalidRecord, false, QStringLiteral("Operação não confirmada"));
        co_return;
    }
    // With the id passed in, the form has no loan picker, so its values lack "loanId"; it is added
    // from the row once the form is confirmed. The path names no loan, which makes that entry the
    // one link between payment and loan.
    std::optional<Json> values = co_await ask(QStringLiteral("Receber pagamento"), paymentFields(*id));
    if (!values)
        co_return;
    (*values)["loanId"] = id->toStdString();
    co_await m_host.mutate(QStringLiteral("POST"), QStringLiteral("/payments"), std::move(*values));
}
