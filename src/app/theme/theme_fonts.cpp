#include "app/theme/theme_fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QResource>

namespace ThemeFonts {

QStringList bundledFontPaths()
{
    QStringList paths;
    const QDir folder(QStringLiteral(":/orbalend/fonts"));
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

namespace {

// Fonts stored uncompressed are handed over where they lie in the program's
// resource data, which lives as long as the process: no copy of megabytes
// at every start. A compressed one is read (and unpacked) the usual way.
int addBundledFont(const QString &path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data())
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
    return QFontDatabase::addApplicationFont(path);
}

} // namespace

QStringList registerBundled()
{
    static const QStringList families = [] {
        QStringList loaded;
        for (const QString &path : bundledFontPaths()) {
            const int id = addBundledFont(path);
            if (id < 0)
                continue;
            for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
                if (!loaded.contains(family))
                    loaded.append(family);
            }
        }
        return loaded;
    }();
    return families;
}

} // namespace ThemeFonts
