#include "core/widgets/qt_dialog_service.h"

QCoro::Task<int> QtDialogService::run(QDialog *dialog)
{
    if (!dialog)
        co_return QDialog::Rejected;
    // Watch before opening: a dialog may finish during open() itself.
    QCoro::Task<int> finished = dialogFinished(dialog);
    dialog->open();
    co_return co_await std::move(finished);
}

void QtDialogService::present(QDialog *dialog)
{
    if (dialog)
        dialog->open();
}
