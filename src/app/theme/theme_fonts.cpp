#include "app/theme/theme_fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QResource>
#include <future>
#include <mutex>

namespace ThemeFonts {

namespace {

const QString regularIcons = QStringLiteral("FluentSystemIcons-Regular.ttf");

} // namespace

QStringList bundledFontPaths()
{
    QStringList paths;
    const QDir folder(QStringLiteral(":/orbalend/fonts"));
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

QStringList firstFramePaths(const QStringList &paths, const QString &family)
{
    QStringList needed;
    bool hasText = false;
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        const bool text = !family.isEmpty() && name.startsWith(family + u'-');
        hasText = hasText || text;
        // The heaviest weights are never on a first frame: each face costs the
        // font database a full scan, and their text would be Bold meanwhile.
        const QString style = QFileInfo(name).completeBaseName().mid(family.size() + 1);
        const bool heavy = style == QLatin1String("ExtraBold") || style == QLatin1String("Black");
        if ((text && !heavy) || name == regularIcons)
            needed.append(path);
    }
    return hasText ? needed : paths;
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

QStringList registerPaths(const QStringList &paths)
{
    QStringList loaded;
    for (const QString &path : paths) {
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

// The two batches of the process. The font database is the process's own,
// and so is what has been registered into it.
struct Batches
{
    std::mutex mutex;
    QStringList firstPaths;
    std::shared_future<QStringList> first;
    std::shared_future<QStringList> rest;
};

Batches &batches()
{
    static Batches *kept = new Batches();   // lives as long as the process
    return *kept;
}

std::shared_future<QStringList> beginFirst(std::launch policy, const QString &family,
                                           std::function<void()> whenDone = {})
{
    Batches &all = batches();
    const std::lock_guard<std::mutex> lock(all.mutex);
    if (!all.first.valid()) {
        all.firstPaths = firstFramePaths(bundledFontPaths(), family);
        all.first = std::async(policy, [paths = all.firstPaths, whenDone = std::move(whenDone)] {
                        // Whoever waits for the fonts hears of the end even when it failed.
                        QStringList loaded;
                        try {
                            loaded = registerPaths(paths);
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
    return all.first;
}

// After the first batch: the two never register at the same time.
std::shared_future<QStringList> beginRest(std::launch policy)
{
    Batches &all = batches();
    const std::lock_guard<std::mutex> lock(all.mutex);
    if (!all.rest.valid()) {
        QStringList remaining = bundledFontPaths();
        for (const QString &path : std::as_const(all.firstPaths))
            remaining.removeAll(path);
        all.rest = std::async(policy, [before = all.first, remaining = std::move(remaining)] {
                       before.wait();
                       return registerPaths(remaining);
                   }).share();
    }
    return all.rest;
}

} // namespace

QStringList registerBundled()
{
    // Copies of the shared states per caller: get() on one object from two
    // threads is not allowed.
    const std::shared_future<QStringList> first = beginFirst(std::launch::deferred, QString());
    const std::shared_future<QStringList> rest = beginRest(std::launch::deferred);
    QStringList families = first.get();
    for (const QString &family : rest.get()) {
        if (!families.contains(family))
            families.append(family);
    }
    return families;
}

void startRegistering(const QString &family, std::function<void()> whenDone)
{
    beginFirst(std::launch::async, family, std::move(whenDone));
}

void startRegisteringTheRest()
{
    beginFirst(std::launch::async, QString());
    beginRest(std::launch::async);
}

void registerFor(const QString &family)
{
    std::shared_future<QStringList> first;
    bool holdsFamily = false;
    {
        Batches &all = batches();
        const std::lock_guard<std::mutex> lock(all.mutex);
        first = all.first;
        if (first.valid()) {
            holdsFamily = true;
            for (const QString &path : firstFramePaths(bundledFontPaths(), family))
                holdsFamily = holdsFamily && all.firstPaths.contains(path);
        }
    }
    if (holdsFamily)
        first.get();
    else
        registerBundled();
}

void finishRegistering()
{
    std::shared_future<QStringList> first;
    std::shared_future<QStringList> rest;
    {
        Batches &all = batches();
        const std::lock_guard<std::mutex> lock(all.mutex);
        first = all.first;
        rest = all.rest;
    }
    for (const std::shared_future<QStringList> &batch : {first, rest}) {
        if (batch.valid())
            batch.wait();
    }
}

} // namespace ThemeFonts
