#include "app/theme/theme_fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QResource>
#include <future>
#include <mutex>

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

QStringList registerAll()
{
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
}

std::mutex registrationMutex;
std::shared_future<QStringList> registration;

std::shared_future<QStringList> startOnce(std::launch policy, std::function<void()> whenDone = {})
{
    const std::lock_guard<std::mutex> lock(registrationMutex);
    if (!registration.valid()) {
        registration = std::async(policy, [whenDone = std::move(whenDone)] {
                           // Whoever waits for the fonts hears of the end even when it failed.
                           QStringList loaded;
                           try {
                               loaded = registerAll();
                           } catch (...) {
                               if (whenDone)
                                   whenDone();
                               throw;
                           }
                           if (whenDone)
                               whenDone();
                           return loaded;
                       }).share();
    }
    return registration;
}

} // namespace

QStringList registerBundled()
{
    // A copy of the shared state per caller: get() on one object from two
    // threads is not allowed.
    const std::shared_future<QStringList> registered = startOnce(std::launch::deferred);
    return registered.get();
}

void startRegistering(std::function<void()> whenDone)
{
    startOnce(std::launch::async, std::move(whenDone));
}

} // namespace ThemeFonts
