/*
 * Coroutines that put up dialogs through the DialogService and resume when these are done. A
 * suspension can outlast the asking screen, so `context` is tested again before each later use.
 * runWithFeedback presents the waiting dialog, awaits the work and removes that dialog before it
 * reports; both it and showFeedbackDialog end in showResult.
 */
#include "core/widgets/operation_feedback.h"

#include "core/application/failure_message.h"
#include "core/widgets/apple_alert.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/progress_dialog.h"
#include "core/widgets/result_dialog.h"
#include "core/widgets/widget_palette.h"

#include <QCoroTimer>
#include <QTimer>
#include <exception>

namespace {

// One turn of the event loop, so that the waiting dialog is gone from the
// screen before the result appears.
QCoro::Task<> nextTurn()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}

// The texts are taken by value so that the coroutine frame owns them while it is suspended.
QCoro::Task<> showResult(DialogService &dialogs, QPointer<QWidget> context, FeedbackKind kind, QString title,
                         QString message)
{
    if (!context)
        co_return;
    OwnedDialog<ResultDialog> dialog(new ResultDialog(kind, title, message, context->window()));
    co_await dialogs.run(dialog.get());
}

} // namespace

QCoro::Task<> showFeedbackDialog(DialogService &dialogs, QPointer<QWidget> context, QString message,
                                 std::optional<FeedbackKind> kind, std::optional<bool> success, QString title)
{
    if (!context)
        co_return;
    co_await showResult(dialogs, context, feedbackKindFor(message, kind, success), title, message);
}

QCoro::Task<bool> runWithFeedback(DialogService &dialogs, QPointer<QWidget> context,
                                  std::function<QCoro::Task<>()> start, QString message, QString title)
{
    if (!context || !start)
        co_return false;

    // Owned here, not by the screen: whatever happens to the screen while the
    // write runs, this frame closes the dialog when the write ends.
    OwnedDialog<ProgressDialog> progress(new ProgressDialog(context->window()));
    // Not awaited, unlike the result dialogs: the work has to start while this one is up.
    dialogs.present(progress.get());

    // The exception is carried out of the handler because C++ forbids co_await inside a catch
    // block, and reporting it needs one.
    std::exception_ptr failure;
    try {
        co_await start();
    } catch (...) {
        failure = std::current_exception();
    }

    // The dialog was given the screen's window and may have gone with it during the write, hence
    // the test.
    if (progress) {
        progress->closeByHandle();
        delete progress.get();
    }
    // Without a screen the caller still learns the outcome: true when nothing was thrown.
    if (!context)
        co_return !failure;

    if (failure) {
        const QString failureTitle = QStringLiteral("Operação não confirmada");
        co_await showResult(dialogs, context, FeedbackKind::Error, failureTitle, feedbackMessage(failure));
        co_return false;
    }
    co_await nextTurn();
    // The screen may have closed during that turn; the write has succeeded all the same, so the
    // answer stays true.
    if (!context)
        co_return true;
    co_await showResult(dialogs, context, FeedbackKind::Success, title, message);
    co_return true;
}

QCoro::Task<bool> showAppleConfirm(DialogService &dialogs, QPointer<QWidget> context, QString confirmLabel,
                                   QString message, QString title, ConfirmOptions options)
{
    if (!context)
        co_return false;
    // An icon from the caller wins over the warning glyph, but a destructive question is tinted
    // red either way.
    std::optional<Glyph> icon = options.icon;
    if (!icon && options.destructive)
        icon = Glyph::Warning;
    std::optional<QColor> tint;
    if (options.destructive)
        tint = widget_palette::destructiveRed();

    QList<AppleAlertAction> actions = {
        {options.cancelLabel, false, false, false, QStringLiteral("confirmCancelButton")},
        {confirmLabel, true, true, options.destructive, QStringLiteral("confirmAcceptButton")},
    };
    OwnedDialog<AppleAlert> alert(new AppleAlert(title, message, icon, tint, actions, context->window()));
    alert->setObjectName(QStringLiteral("confirmDialog"));
    co_await dialogs.run(alert.get());
    // Only an explicit true confirms. An alert that is gone, one closed without a choice and a
    // false choice all count as no.
    co_return alert && alert->chosen() && alert->chosen()->toBool();
}
