/*
 * Asks the user for one path with a QFileDialog set up for saving or for opening. The dialog
 * service runs it while the coroutine is suspended, and chosenPath() reduces the outcome to a path
 * or nullopt.
 */
#include "core/widgets/qt_file_service.h"

#include "core/widgets/dialog_service.h"

#include <QFileDialog>

namespace {

// A missing dialog counts as cancelled: it is a child of the window, whose destruction during the
// wait deletes it too. An accepted dialog with an empty selection also gives nullopt.
std::optional<QString> chosenPath(QFileDialog *dialog, int result)
{
    if (!dialog || result != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    return files.first();
}

} // namespace

QtFileService::QtFileService(DialogService &dialogs, QWidget *window) : m_dialogs(dialogs), m_window(window) {}

QCoro::Task<std::optional<QString>> QtFileService::chooseSaveLocation(QString suggestedName)
{
    OwnedDialog<QFileDialog> dialog(new QFileDialog(m_window.data()));
    dialog->setObjectName(QStringLiteral("saveFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(suggestedName);
    const int result = co_await m_dialogs.run(dialog.get());
    co_return chosenPath(dialog.get(), result);
}

QCoro::Task<std::optional<QString>> QtFileService::chooseFileToOpen(QString title, QStringList nameFilters)
{
    OwnedDialog<QFileDialog> dialog(new QFileDialog(m_window.data(), title));
    dialog->setObjectName(QStringLiteral("openFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Without filters the dialog keeps its default and no empty list is set.
    if (!nameFilters.isEmpty())
        dialog->setNameFilters(nameFilters);
    const int result = co_await m_dialogs.run(dialog.get());
    co_return chosenPath(dialog.get(), result);
}
