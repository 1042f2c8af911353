#include "app/theme/theme_fonts.h"

#include <QDir>
#include <QFontDatabase>

namespace ThemeFonts {

QStringList bundledFontPaths()
{
    QStringList paths;
    const QDir folder(QStringLiteral(":/orbalend/fonts"));
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

QStringList registerBundled()
{
    static const QStringList families = [] {
        QStringList loaded;
        for (const QString &path : bundledFontPaths()) {
            const int id = QFontDatabase::addApplicationFont(path);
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
