#include "doc/pdf_fonts.h"

#include "core/domain/errors.h"

#include <QDir>
#include <QFontDatabase>
#include <QResource>
#include <mutex>

namespace doc {

namespace {

QString registerBundled()
{
    QString family;
    const QDir folder(QStringLiteral(":/orbalend/pdf-fonts"));
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        // Stored uncompressed: handed over where it lies in the program.
        const QResource resource(folder.filePath(name));
        if (!resource.isValid() || !resource.data())
            continue;
        const int id = QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            family = families.constFirst();
    }
    return family;
}

} // namespace

QString pdfFontFamily()
{
    static std::once_flag once;
    static QString family;
    std::call_once(once, [] { family = registerBundled(); });
    if (family.isEmpty())
        throw StateError(QStringLiteral("Não foi possível carregar a fonte dos documentos PDF."));
    return family;
}

} // namespace doc
