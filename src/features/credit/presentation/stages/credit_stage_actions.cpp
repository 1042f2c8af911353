/*
 * Runs the actions of a credit case as coroutines: ask through a form or dialog, write through the
 * commands, reload the view and report the outcome. applyAction picks the routine for an action
 * value. Advancing and archiving share moveOut, which shows its own messages, while the other
 * writes are passed as functions to runWithFeedback. Any wait can outlast the screen, so a guarded
 * pointer to the view is tested after each one that is followed by more work on it.
 */
#include "features/credit/presentation/stages/credit_stage_actions.h"

#include "core/application/failure_message.h"
#include "core/domain/json_reading.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/operation_feedback.h"
#include "core/widgets/record_form.h"
#include "features/credit/application/credit_commands.h"
#include "features/credit/presentation/stages/archive_reason_dialog.h"
#include "features/credit/presentation/stages/credit_stages_view.h"

#include <QPointer>

namespace {

// Title and message are taken by value because a coroutine keeps reference parameters as mere
// references, and the caller's strings could be gone after the first suspension. The dialog
// service is a reference and must outlive the call.
QCoro::Task<> showError(DialogService &dialogs, QPointer<QWidget> context, QString title, QString message)
{
    co_await showFeedbackDialog(dialogs, context, message, FeedbackKind::Error, false, title);
}

QCoro::Task<> showSuccess(DialogService &dialogs, QPointer<QWidget> context, QString title, QString message)
{
    co_await showFeedbackDialog(dialogs, context, message, FeedbackKind::Success, true, title);
}

} // namespace

QList<StageActionEntry> CreditStageActions::processActions(const CreditCase &creditCase) const
{
    // The leading `::` is needed: without it the name would find this member function and not the
    // free one that builds the list.
    QList<StageActionEntry> entries = ::processActions(creditCase, m_view.permissions());
    if (m_view.flows().loanDocument)
        return entries;
    // Without the documents flow its entries would do nothing: leave them out.
    QList<StageActionEntry> shown;
    for (const StageActionEntry &entry : entries) {
        if (!isLoanDocumentAction(entry.value))
            shown.append(entry);
    }
    return shown;
}

// Case and value are copies owned by the coroutine, so they stay valid while dialogs are open,
// even if the list behind them is reloaded.
QCoro::Task<> CreditStageActions::applyAction(CreditCase creditCase, QString value)
{
    const QPointer<QWidget> screen = &m_view;
    DialogService &dialogs = m_view.dialogs();
    // These two values change nothing here; the user is told that the change belongs to another
    // flow.
    if (value == u"malparado" || value == u"revert") {
        co_await showFeedbackDialog(dialogs, screen,
                                    QStringLiteral("Esta alteração deve ser realizada pelo fluxo de gestão do crédito."),
                                    FeedbackKind::Info, std::nullopt, QStringLiteral("Acção indisponível"));
    } else if (value == u"back") {
        co_await stepBack(std::move(creditCase));
    } else if (value == u"repay") {
        co_await registerRepayment(std::move(creditCase));
    } else if (value == u"cancel") {
        co_await cancelCredit(std::move(creditCase));
    } else if (value == u"reverse") {
        co_await reverseResolution(std::move(creditCase));
    } else if (isLoanDocumentAction(value)) {
        // Copying the function into a local keeps it, and whatever it captured, alive until its
        // task has finished.
        if (const auto flow = m_view.flows().loanDocument)
            co_await flow(std::move(creditCase), std::move(value));
    } else if (value == u"archive") {
        co_await archive(std::move(creditCase));
    } else {
        // Takes each value not matched above, "advance" among them, so a new action needs its own
        // branch before this one.
        co_await advance(std::move(creditCase));
    }
}

QCoro::Task<> CreditStageActions::advance(CreditCase creditCase)
{
    const std::optional<QString> next = nextStage(creditCase.status);
    // The last stage has no successor, and the action then ends without a message.
    if (!next)
        co_return;
    CreditCommands commands = m_view.commands();
    // The reason is built from the title of the view the case is leaving, so no form is shown.
    const QString reason = advanceReason(m_view.meta().title);
    // `commands` is a local of this coroutine and so lives until moveOut has finished with the
    // task.
    QCoro::Task<Json> write = commands.changeStage(creditCase, *next, reason);
    co_await moveOut(std::move(write), QStringLiteral("Não foi possível actualizar"),
                     QStringLiteral("Processo avançado"), QStringLiteral("A próxima etapa já recebeu o processo."));
}

QCoro::Task<> CreditStageActions::stepBack(CreditCase creditCase)
{
    // A status without an earlier stage ends the action before any form opens.
    const std::optional<PreviousStage> previous = previousStage(creditCase.status);
    if (!previous)
        co_return;
    const QPointer<QWidget> screen = &m_view;
    DialogService &dialogs = m_view.dialogs();
    const QString title = QStringLiteral("Voltar para ") + previous->label;
    const std::optional<Json> values = co_await form(dialogs, screen, m_view.repository(), title, stepBackFields());
    // No values means there is nothing to write. A null screen means the view was destroyed while
    // the form was open, and m_view must not be touched any more.
    if (!values || !screen)
        co_return;
    const QString reason = readText(*values, "reason");
    const QString stage = previous->stage;
    // The lambda is not a coroutine itself: it copies its captures into the parameters of
    // changeStageAndReload, so the running task does not depend on the lambda's lifetime.
    const std::function<QCoro::Task<>()> write = [this, creditCase, stage, reason] {
        return changeStageAndReload(creditCase, stage, reason);
    };
    const QString done = QStringLiteral("O processo voltou para ") + previous->label + u'.';
    co_await runWithFeedback(dialogs, screen, write, done, QStringLiteral("Processo devolvido"));
}

QCoro::Task<> CreditStageActions::registerRepayment(CreditCase creditCase)
{
    const QPointer<QWidget> screen = &m_view;
    DialogService &dialogs = m_view.dialogs();
    const std::optional<Json> values = co_await form(dialogs, screen, m_view.repository(),
                                                     QStringLiteral("Registar reembolso"), repaymentFields(creditCase));
    if (!values || !screen)
        co_return;
    // A plain copy of the form's values, captured by the function below so that each call can pass
    // on its own copy.
    const Json body = *values;
    const std::function<QCoro::Task<>()> write = [this, creditCase, body] { return repayAndReload(creditCase, body); };
    co_await runWithFeedback(
        dialogs, screen, write, QStringLiteral("O recebimento foi confirmado e o saldo actualizado."), QStringLiteral("Reembolso registado"));
}

// Collects the cancellation details first and asks for confirmation last, so nothing is written
// until both steps are accepted.
QCoro::Task<> CreditStageActions::cancelCredit(CreditCase creditCase)
{
    const QPointer<QWidget> screen = &m_view;
    DialogService &dialogs = m_view.dialogs();
    const std::optional<Json> values = co_await form(dialogs, screen, m_view.repository(),
                                                     QStringLiteral("Cancelar crédito"), cancellationFields());
    if (!values || !screen)
        co_return;
    ConfirmOptions options;
    options.cancelLabel = QStringLiteral("Manter crédito");
    options.destructive = true;
    const bool confirmed = co_await showAppleConfirm(dialogs, screen, QStringLiteral("Cancelar crédito"),
                                                     cancellationMessage(creditCase),
                                                     QStringLiteral("Cancelar este crédito?"), options);
    // The confirmation was another wait, so the screen is tested again before the write is
    // prepared.
    if (!confirmed || !screen)
        co_return;
    const Json body = *values;
    const std::function<QCoro::Task<>()> write = [this, creditCase, body] { return resolveAndReload(creditCase, body); };
    co_await runWithFeedback(
        dialogs, screen, write, QStringLiteral("O encerramento ficou registado e o saldo foi actualizado."), QStringLiteral("Crédito cancelado"));
}

// Loads the case's resolutions before asking anything, since only a reversible one makes the form
// worth showing. The order is load, form, confirmation, write, and leaving at any step before the
// write changes nothing.
QCoro::Task<> CreditStageActions::reverseResolution(CreditCase creditCase)
{
    const QPointer<QWidget> screen = &m_view;
    DialogService &dialogs = m_view.dialogs();
    CreditCommands commands = m_view.commands();
    Json resolutions;
    std::exception_ptr failure;
    try {
        resolutions = co_await commands.resolutions(creditCase);
    } catch (...) {
        // A handler cannot contain co_await, so the exception is kept and its dialog is shown
        // after the try block.
        failure = std::current_exception();
    }
    // Comes before the failure check because without a screen there is nowhere to show the error.
    if (!screen)
        co_return;
    if (failure) {
        co_await showError(dialogs, screen, QStringLiteral("Encerramentos não carregados"), feedbackMessage(failure));
        co_return;
    }
    const std::optional<Json> candidate = reversibleResolution(resolutions);
    if (!candidate) {
        co_await showFeedbackDialog(dialogs, screen,
                                    QStringLiteral("Este crédito não tem encerramentos por reverter. Um encerramento já "
                                                   "revertido não pode ser revertido de novo."),
                                    FeedbackKind::Info, std::nullopt, QStringLiteral("Nada a reverter"));
        co_return;
    }
    const std::optional<Json> values = co_await form(dialogs, screen, m_view.repository(),
                                                     QStringLiteral("Reverter encerramento"), resolutionReversalFields());
    if (!values || !screen)
        co_return;
    ConfirmOptions options;
    options.cancelLabel = QStringLiteral("Manter encerrado");
    const bool confirmed = co_await showAppleConfirm(dialogs, screen, QStringLiteral("Reverter"),
                                                     reversalMessage(creditCase, *candidate),
                                                     QStringLiteral("Reverter este encerramento?"), options);
    if (!confirmed || !screen)
        co_return;
    // The id comes from the loaded resolution, while the body holds only what the user entered in
    // the form.
    const QString resolutionId = readText(*candidate, "id");
    const Json body = *values;
    const std::function<QCoro::Task<>()> write = [this, creditCase, resolutionId, body] {
        return reverseAndReload(creditCase, resolutionId, body);
    };
    co_await runWithFeedback(
        dialogs, screen, write,
        QStringLiteral("O crédito voltou a ficar vigente com o saldo anterior."),
        QStringLiteral("Encerramento revertido"));
}

QCoro::Task<> CreditStageActions::archive(CreditCase creditCase)
{
    const QPointer<QWidget> screen = &m_view;
    DialogService &dialogs = m_view.dialogs();
    QString reason;
    {
        // The dialog's parent is the view's window, so it can be destroyed while it is open; hence
        // the test of `dialog` before it is read.
        OwnedDialog<ArchiveReasonDialog> dialog(new ArchiveReasonDialog(creditCase.code, m_view.window()));
        const int code = co_await dialogs.run(dialog.get());
        if (!screen || !dialog || code != QDialog::Accepted)
            co_return;
        // Copied to a variable outside the block, because the dialog handle ends with the block
        // and the write needs the text afterwards.
        reason = dialog->reason();
    }
    CreditCommands commands = m_view.commands();
    QCoro::Task<Json> write = commands.archive(creditCase, reason);
    co_await moveOut(std::move(write), QStringLiteral("Não foi possível arquivar"),
                     QStringLiteral("Processo arquivado"), QStringLiteral("O processo foi removido das filas operacionais."));
}

// Finishes a write that takes the case out of the current stage. On failure it shows the error and
// leaves filters and rows as they were; on success it clears the filters, reloads, and only then
// reports, so the message appears over the updated list.
QCoro::Task<> CreditStageActions::moveOut(QCoro::Task<Json> write, QString failureTitle, QString successTitle,
                                          QString successMessage)
{
    const QPointer<QWidget> screen = &m_view;
    DialogService &dialogs = m_view.dialogs();
    std::exception_ptr failure;
    try {
        // An exception held by the task is thrown again at this await, which is why the await sits
        // inside the try block.
        co_await std::move(write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!screen)
        co_return;
    if (failure) {
        co_await showError(dialogs, screen, failureTitle, feedbackMessage(failure));
        co_return;
    }
    m_view.clearFilters();
    co_await m_view.reload();
    // The reload was a further wait, so the view may have gone in the meantime.
    if (!screen)
        co_return;
    co_await showSuccess(dialogs, screen, successTitle, successMessage);
}

// Has no try block: a failed write leaves through the task to whoever awaits it, and the filters
// and rows stay untouched. Like moveOut, it clears the filters before reloading because the case
// has changed stage.
QCoro::Task<> CreditStageActions::changeStageAndReload(CreditCase creditCase, QString stage, QString reason)
{
    const QPointer<QWidget> screen = &m_view;
    CreditCommands commands = m_view.commands();
    co_await commands.changeStage(std::move(creditCase), std::move(stage), std::move(reason));
    if (!screen)
        co_return;
    m_view.clearFilters();
    co_await m_view.reload();
}

// Reloads without clearing the filters, so the user's view of the list is kept after a repayment.
// A failed write skips the reload and passes its exception on.
QCoro::Task<> CreditStageActions::repayAndReload(CreditCase creditCase, Json values)
{
    const QPointer<QWidget> screen = &m_view;
    CreditCommands commands = m_view.commands();
    co_await commands.registerRepayment(std::move(creditCase), std::move(values));
    if (!screen)
        co_return;
    co_await m_view.reload();
}

QCoro::Task<> CreditStageActions::resolveAndReload(CreditCase creditCase, Json values)
{
    const QPointer<QWidget> screen = &m_view;
    CreditCommands commands = m_view.commands();
    // The values are moved in, as this coroutine owns its copies and does not read them again.
    co_await commands.resolve(std::move(creditCase), std::move(values));
    if (!screen)
        co_return;
    co_await m_view.reload();
}

// The id is a separate parameter because the form's values do not say which resolution is meant.
// As with a repayment, the filters are kept and a failed write skips the reload.
QCoro::Task<> CreditStageActions::reverseAndReload(CreditCase creditCase, QString resolutionId, Json values)
{
    const QPointer<QWidget> screen = &m_view;
    CreditCommands commands = m_view.commands();
    co_await commands.reverseResolution(std::move(creditCase), std::move(resolutionId), std::move(values));
    if (!screen)
        co_return;
    co_await m_view.reload();
}
