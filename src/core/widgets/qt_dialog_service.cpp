/*
 * Opens dialogs without blocking: both methods attach the transition before open(), and run() also
 * suspends its caller until the dialog finishes. A null dialog opens nothing, and run() answers it
 * as rejected.
 */
#include "core/widgets/qt_dialog_service.h"

#include "core/widgets/modal_presentation.h"

QCoro::Task<int> QtDialogService::run(QDialog *dialog)
{
    if (!dialog)
        co_return QDialog::Rejected;
    // Watch before opening: a dialog may finish during open() itself.
    QCoro::Task<int> finished = dialogFinished(dialog);
    ModalPresentation::attach(dialog, m_transition);
    dialog->open();
    co_return co_await std::move(finished);
}

void QtDialogService::present(QDialog *dialog)
{
    if (!dialog)
        return;
    ModalPresentation::attach(dialog, m_transition);
    dialog->open();
}
