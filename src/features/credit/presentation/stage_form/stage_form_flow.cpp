/*
 * Takes one credit stage from form to report in a single coroutine. It runs the form, copies the
 * values and the chosen case out of it, sends them behind a waiting dialog, reloads the controller
 * and shows success or failure. The route is read once at the start, so the write goes to the
 * stage the form was shown for. The screen can vanish during a wait, so the host's guarded
 * pointers are tested again before they are used.
 */
#include "features/credit/presentation/stage_form/stage_form_flow.h"

#include "core/application/failure_message.h"
#include "core/domain/errors.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/operation_feedback.h"
#include "core/widgets/progress_dialog.h"
#include "features/credit/application/credit_commands.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/stage_form/stage_form_dialog.h"

#include <QLabel>

namespace {

// The label is found by its object name; if there is none, the dialog keeps the text it came with.
ProgressDialog *sendingDialog(QWidget *window)
{
    auto *progress = new ProgressDialog(window);
    if (auto *text = progress->findChild<QLabel *>(QStringLiteral("progressTextLabel")))
        text->setText(QStringLiteral("A enviar a requisição…"));
    return progress;
}

} // namespace

QCoro::Task<> openStageForm(StageFormHost host, std::optional<CreditCase> creditCase)
{
    if (!host.context || !host.controller || !host.dialogs || !host.repository)
        co_return;
    DialogService &dialogs = *host.dialogs;
    Repository &repository = *host.repository;
    const QString route = host.controller->stage();

    // The form would have no account to offer, so the user is told before filling it in.
    if (route == u"credit-disbursement" && host.controller->accounts().isEmpty()) {
        co_await showFeedbackDialog(dialogs, host.context,
                                    QStringLiteral("O servidor não devolveu nenhuma conta de tesouraria válida. "
                                                   "Configure uma conta de pagamento antes de efectuar o desembolso."),
                                    FeedbackKind::Error, false, QStringLiteral("Conta de desembolso indisponível"));
        co_return;
    }

    StageFormInputs inputs = StageFormInputs::from(*host.controller, std::move(creditCase));
    StageFormState::Submission values;
    std::optional<CreditCase> target;
    {
        OwnedDialog<StageFormDialog> dialog(new StageFormDialog(std::move(inputs), host.look, host.controller,
                                                                dialogs, repository, host.context->window()));
        const int code = co_await dialogs.run(dialog.get());
        if (!dialog || code != QDialog::Accepted)
            co_return;
        // Both are copied while the dialog still exists, since the write below runs after it has
        // left scope.
        values = dialog->values();
        target = dialog->state().selectedCase();
    }
    if (!host.context || !host.controller)
        co_return;

    // Owned here, not by the screen: whatever happens to the screen meanwhile,
    // this frame closes the waiting dialog when the write has ended.
    OwnedDialog<ProgressDialog> progress(sendingDialog(host.context->window()));
    dialogs.present(progress.get());
    std::exception_ptr failure;
    try {
        // Thrown inside the try so that a missing process takes the same path as a failed write:
        // waiting dialog closed, then the error shown.
        if (!target)
            throw ApiFailure(QStringLiteral("Seleccione um processo antes de continuar."));
        CreditCommands commands(repository);
        co_await commands.submitStage(route, *target, values.choices, values.texts);
        if (host.controller)
            co_await host.controller->load();
    } catch (...) {
        // C++ does not allow co_await in a catch handler, so the exception is kept and reported
        // further down, once the waiting dialog is gone.
        failure = std::current_exception();
    }
    if (progress) {
        progress->closeByHandle();
        delete progress.get();
    }
    if (!host.context)
        co_return;
    if (failure) {
        const QString message = feedbackMessage(failure);
        co_await showFeedbackDialog(dialogs, host.context, message, FeedbackKind::Error, false,
                                    QStringLiteral("Não foi possível guardar"));
        co_return;
    }
    const QString confirmed = host.look.title + QStringLiteral(" confirmada pelo servidor.");
    co_await showFeedbackDialog(dialogs, host.context, confirmed, FeedbackKind::Success, true,
                                QStringLiteral("Registo guardado"));
}
