#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

// The operating system's file dialogs, behind an interface so that screens
// never open a nested dialog loop and tests can answer with scripted paths.
// Both operations complete on the UI thread; no answer (std::nullopt) means
// the user cancelled. A failure of the dialog itself is thrown.
class FileService
{
public:
    virtual ~FileService() = default;

    // A path to write a new file to, offered under `suggestedName`, without
    // type filters or an initial folder.
    virtual QCoro::Task<std::optional<QString>> chooseSaveLocation(QString suggestedName) = 0;

    // An existing file to read, under a dialog titled `title`; `nameFilters`
    // are dialog filters such as "CSV (*.csv)", none meaning any file.
    virtual QCoro::Task<std::optional<QString>> chooseFileToOpen(QString title, QStringList nameFilters) = 0;
};
