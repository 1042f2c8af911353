#pragma once

#include "core/widgets/feedback_kind.h"
#include "core/widgets/painted_glyph.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class DialogService;

// How the application reports outcomes and asks for confirmation. `context`
// is the widget of the screen that asks: when it is gone (the screen was
// closed) nothing is shown and the call ends quietly. `dialogs` must outlive
// the call.

// Shows the outcome `message` and completes when the dialog is closed. Without
// `kind`, `success` decides; without either, the words of the message do
// (see feedbackKindFor).
QCoro::Task<> showFeedbackDialog(DialogService &dialogs, QPointer<QWidget> context, QString message,
                                 std::optional<FeedbackKind> kind = std::nullopt,
                                 std::optional<bool> success = std::nullopt,
                                 QString title = QStringLiteral("Informação"));

// Runs a write behind the waiting dialog and reports its outcome: on success
// `message` under `title`, on failure "Operação não confirmada" with the
// failure's user text. Yields whether the action succeeded; its failure is
// never passed on. The waiting dialog is always closed, even when the screen
// went away meanwhile; a screen that went away gets its answer without any
// further dialog. `start` is called only when the screen is still there.
QCoro::Task<bool> runWithFeedback(DialogService &dialogs, QPointer<QWidget> context,
                                  std::function<QCoro::Task<>()> start, QString message, QString title);

struct ConfirmOptions
{
    QString cancelLabel = QStringLiteral("Cancelar");
    bool destructive = false;
    std::optional<Glyph> icon;
};

// Asks a yes/no question; true only when the confirm button was pressed.
QCoro::Task<bool> showAppleConfirm(DialogService &dialogs, QPointer<QWidget> context, QString confirmLabel,
                                   QString message, QString title, ConfirmOptions options = {});
