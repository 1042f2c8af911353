#pragma once

#include "core/platform/file_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

// A file handed to the user. This desktop application always saves to a
// chosen path and never shares, so `shared` is always false; callers still
// word their feedback from it.
struct ExportedFile
{
    bool shared = false;
    QString path;

    friend bool operator==(const ExportedFile &, const ExportedFile &) = default;
};

// Asks where to save `bytes` (offering `suggestedName`) and writes them there,
// creating the file or replacing its whole content. Nothing when the user
// cancels; nothing is written then.
//
// The bytes go to a temporary file beside the target that replaces it only
// once completely written, so a failed write leaves any earlier file at that
// path as it was. A failure of the dialog reaches the caller as it is; a
// failed write raises StateError("Não foi possível guardar o ficheiro.").
//
// `files` must outlive the task.
QCoro::Task<std::optional<ExportedFile>> exportFile(FileService &files, QByteArray bytes, QString suggestedName);

// The write alone, for callers that already hold the path. Raises the same
// StateError on failure.
void writeFileReplacing(const QString &path, const QByteArray &bytes);
