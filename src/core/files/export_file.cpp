#include "core/files/export_file.h"

#include "core/domain/errors.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

StateError saveFailure()
{
    return StateError(QStringLiteral("Não foi possível guardar o ficheiro."));
}

} // namespace

void writeFileReplacing(const QString &path, const QByteArray &bytes)
{
    // A folder at the path would make the final rename fail only after the
    // whole content had been written; refuse it before writing anything.
    if (path.isEmpty() || QFileInfo(path).isDir())
        throw saveFailure();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw saveFailure();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        throw saveFailure();
    }
    // commit() also reports a write that failed while being flushed, and only
    // then replaces the earlier file.
    if (!file.commit())
        throw saveFailure();
}

QCoro::Task<std::optional<ExportedFile>> exportFile(FileService &files, QByteArray bytes, QString suggestedName)
{
    const std::optional<QString> path = co_await files.chooseSaveLocation(suggestedName);
    if (!path)
        co_return std::nullopt;
    writeFileReplacing(*path, bytes);
    co_return ExportedFile{false, *path};
}
