/*
 * Runs one financing request from opening the editor to storing the result, for a new request or a
 * correction of an existing case. openFinancingRequestEditor() first makes sure that clients and
 * products are loaded, prepares the starting values, waits for the dialog, and hands the accepted
 * values to save(). A failure there becomes a message, while success reloads the controller before
 * the confirmation appears. The screen and the controller can go away during any wait, so they are
 * held in guarded pointers and tested again afterwards. Whether a case was passed in selects the
 * branch in each step.
 */
#include "features/credit/presentation/request_editor/financing_request_editor.h"

#include "core/application/failure_message.h"
#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/operation_feedback.h"
#include "features/credit/application/credit_commands.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/domain/credit_identifiers.h"
#include "features/credit/presentation/request_editor/financing_request_dialog.h"
#include "features/credit/presentation/request_editor/financing_request_rules.h"

namespace rules = financing_request;

namespace {

// The refusal in save() for a new request whose client or product is not in the lists it was
// given.
const QString kUnavailable = QStringLiteral("Cliente ou produto de crédito indisponível.");

bool offersProduct(const std::vector<Json> &products, const QString &id)
{
    for (const Json &product : products) {
        if (rules::productId(product) == id)
            return true;
    }
    return false;
}

// The client a correction opens with: the request's own client when the list
// holds it (namesakes cannot mix it up), else the client listed under its
// name, else the first.
QString initialClient(const CreditStagesController &controller, const QList<rules::ClientEntry> &entries,
                      const CreditCase &creditCase)
{
    // The client's identifier is taken from the case's raw record, found by the case id, because
    // the name used further down may belong to more than one client.
    const QString ownId = creditClientIdentifier(controller.rawCases().value(creditCase.id));
    if (rules::entryIndex(entries, ownId))
        return ownId;
    const QString namedId = controller.clientIdsByName().value(creditCase.clientName.trimmed());
    if (rules::entryIndex(entries, namedId))
        return namedId;
    // Needs a non-empty list; the opener returns with a message before this point when there are
    // no entries.
    return entries.first().key;
}

// The product a correction shows: the request's own product when it is still
// active, else the active product of the same name, else the first.
QString initialProduct(const CreditStagesController &controller, const CreditCase &creditCase)
{
    const std::vector<Json> &products = controller.products();
    const QString ownId = readText(controller.rawCases().value(creditCase.id), "product_id");
    // Without the check for offered products, a withdrawn product's identifier would be returned
    // and the drop-down would show no choice, although in a correction the user cannot pick
    // another.
    if (!ownId.isEmpty() && offersProduct(products, ownId))
        return ownId;
    for (const Json &product : products) {
        if (readText(product, "name") == creditCase.product)
            return rules::productId(product);
    }
    // front() needs at least one product. The opener has tested this, and nothing is awaited
    // between that test and this call.
    return rules::productId(products.front());
}

// A new request starts with the first client, the default product and blank amount, term and
// notes. A correction fills all five values from the case. Both ways need a non-empty client list.
FinancingRequestDialog::Values initialValues(const CreditStagesController &controller,
                                             const QList<rules::ClientEntry> &entries,
                                             const std::optional<CreditCase> &creditCase)
{
    FinancingRequestDialog::Values values;
    if (!creditCase) {
        values.clientId = entries.first().key;
        values.productId = rules::productId(rules::defaultProduct(controller.products()).value_or(Json::object()));
        return values;
    }
    values.clientId = initialClient(controller, entries, *creditCase);
    values.productId = initialProduct(controller, *creditCase);
    // The amount goes through whole cents before it is formatted as text; an amount that cannot be
    // rounded to cents is shown as zero.
    values.amount = moneyAmount(roundedCents(creditCase->amount).value_or(0));
    values.term = QString::number(creditCase->months);
    values.notes = creditCase->reason;
    return values;
}

// The one write of a confirmed editor. Local refusals are ApiFailures with
// the staff's sentence, as the server's are.
QCoro::Task<> save(Repository &repository, std::vector<Json> products, QList<rules::ClientEntry> entries,
                   std::optional<CreditCase> creditCase, FinancingRequestDialog::Values values)
{
    // The parameters other than the repository are copies held in the coroutine's frame, so they
    // stay valid while a command is awaited. The texts come straight from the dialog and are
    // turned into numbers here.
    const qint64 amountCents = Money::parse(values.amount).cents();
    const qint64 count = rules::wholeNumber(values.term).value_or(0);
    const CreditProduct product(rules::selectedProduct(products, values.productId).value_or(Json::object()));
    CreditCommands commands(repository);
    if (!creditCase) {
        // Checked again at the time of writing, because the products passed in are read from the
        // controller after the dialog has finished and may differ from those it showed.
        if (!rules::entryIndex(entries, values.clientId) || !offersProduct(products, values.productId))
            throw ApiFailure(kUnavailable);
        const rules::RequestTerm term = rules::requestTerm(count, product);
        const QString notes = values.notes.trimmed();
        // Notes made up only of spaces count as no reason at all, rather than being sent as an
        // empty text.
        const std::optional<QString> reason = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes);
        co_await commands.createRequest(values.clientId, values.productId, amountCents, term.months, term.termDays,
                                        reason);
        co_return;
    }
    if (products.empty())
        throw ApiFailure(QStringLiteral("Produto de crédito indisponível."));
    // A correction rewrites the request's current stage with its version;
    // the corrected amount and term travel in the reason for the analysts,
    // and the stored figures stay the server's.
    const QString stage = creditCase->status.isEmpty() ? QStringLiteral("documentation") : creditCase->status;
    // The entered count is combined with the product's unit label, since the number alone does not
    // say what it counts.
    const QString reason = rules::correctionReason(amountCents, count, product.termUnitLabel(), values.notes);
    co_await commands.changeStage(*creditCase, stage, reason);
}

} // namespace

// Each early return ends the operation without a write. The parameters are taken by value because
// the coroutine goes on using them long after its first wait.
QCoro::Task<> openFinancingRequestEditor(FinancingEditorScreen screen, std::optional<CreditCase> creditCase)
{
    const QPointer<CreditStagesController> controller = screen.controller;
    const QPointer<QWidget> context = screen.screen;
    DialogService &dialogs = screen.dialogs;
    if (!controller || !context)
        co_return;

    // Tested before the empty lists below, since data still on its way would otherwise be reported
    // as clients or products that do not exist.
    if (controller->loading() || controller->refreshing()) {
        co_await showFeedbackDialog(dialogs, context,
                                    QStringLiteral("Os clientes e produtos de crédito ainda estão a ser carregados. "
                                                   "Aguarde alguns instantes e tente novamente."),
                                    FeedbackKind::Info, std::nullopt, QStringLiteral("Dados a carregar"));
        co_return;
    }
    if (controller->clientNames().isEmpty() || controller->products().empty()) {
        co_await showFeedbackDialog(dialogs, context,
                                    QStringLiteral("É necessário cadastrar um cliente e um produto de crédito activo."),
                                    FeedbackKind::Error, false, QStringLiteral("Dados indisponíveis"));
        co_return;
    }
    // Names can be present while no usable entries come out of the options; that case gets its own
    // message because the remedy is to refresh, not to register a client.
    const QList<rules::ClientEntry> entries = rules::clientEntries(controller->clientOptions());
    if (entries.isEmpty()) {
        co_await showFeedbackDialog(dialogs, context,
                                    QStringLiteral("Não foi possível obter os identificadores dos clientes. "
                                                   "Actualize a tela e tente novamente."),
                                    FeedbackKind::Error, false, QStringLiteral("Clientes indisponíveis"));
        co_return;
    }

    // A correction takes its title from the stage, so "Pedido" becomes "Editar pedido"; a new
    // request uses the label of the action that opened it.
    const QString title = creditCase ? QStringLiteral("Editar ") + screen.stageTitle.toLower() : screen.actionLabel;
    std::optional<FinancingRequestDialog::Values> values;
    {
        // The block limits the dialog's life to the editing itself: its values are copied out
        // before it ends, and the write then runs without it.
        OwnedDialog<FinancingRequestDialog> dialog(
            new FinancingRequestDialog(screen.repository, dialogs, controller, entries,
                                       initialValues(*controller, entries, creditCase), title,
                                       creditCase.has_value(), context->window()));
        const int code = co_await dialogs.run(dialog.get());
        // The dialog is a child of the screen's window and may be destroyed with it during the
        // wait, so the pointer is tested before values() is read.
        if (!dialog || code != QDialog::Accepted)
            co_return;
        values = dialog->values();
    }
    // The screen closed while the editor was up: nothing is written.
    if (!context || !controller)
        co_return;

    // C++ does not allow co_await inside a catch handler, so the message is kept here and shown
    // after the block. Refusals thrown by save() and failures of the awaited command both arrive
    // this way.
    std::optional<QString> refusal;
    try {
        co_await save(screen.repository, controller->products(), entries, creditCase, *values);
    } catch (const std::exception &failure) {
        refusal = feedbackMessage(failure);
    }
    if (refusal) {
        // Nothing was written: the list stays as loaded.
        if (context)
            co_await showFeedbackDialog(dialogs, context, *refusal, FeedbackKind::Error, false,
                                        QStringLiteral("Não foi possível guardar"));
        co_return;
    }
    if (!controller || !context)
        co_return;
    // Reloading before the confirmation means the lists are already refreshed when the user reads
    // it. The controller is not used afterwards, so only the screen is tested next.
    co_await controller->load();
    if (!context)
        co_return;
    co_await showFeedbackDialog(dialogs, context, QStringLiteral("Processo confirmado pelo servidor."),
                                FeedbackKind::Success, true, QStringLiteral("Processo guardado"));
}
