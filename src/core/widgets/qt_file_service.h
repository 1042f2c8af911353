#pragma once

#include "core/platform/file_service.h"

#include <QPointer>
#include <QWidget>

class DialogService;

// The system's file dialogs, opened window-modal over `window` through the
// dialog service and awaited, never run in a nested loop.
class QtFileService final : public FileService
{
public:
    // `dialogs` must outlive the service; `window` may go away at any time.
    QtFileService(DialogService &dialogs, QWidget *window);

    void setWindow(QWidget *window) { m_window = window; }

    QCoro::Task<std::optional<QString>> chooseSaveLocation(QString suggestedName) override;
    QCoro::Task<std::optional<QString>> chooseFileToOpen(QString title, QStringList nameFilters) override;

private:
    DialogService &m_dialogs;
    QPointer<QWidget> m_window;
};
