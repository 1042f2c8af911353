/*
 * Draws the bundled vector logo into an image, on demand or ahead of time on a worker thread.
 * prepareDefaultLogoImage() files a shared future under the box and ratio; defaultLogoImage()
 * looks up the same pair and waits for that picture, or draws on the calling thread when none was
 * prepared.
 */
#include "app/theme/default_logo.h"

#include <QHash>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <future>
#include <mutex>

QString defaultLogoPath()
{
    return QStringLiteral(":/orbalend/images/logo.svg");
}

namespace {

QImage drawnLogo(const QSizeF &box, double devicePixelRatio)
{
    QSvgRenderer renderer(defaultLogoPath());
    if (!renderer.isValid() || box.isEmpty())
        return {};
    // The image takes the logo's proportions, not the box's: a 200×100 logo in a 50×50 box becomes
    // 50×25, or 100×50 pixels at a ratio of 2.
    QSizeF fitted = QSizeF(renderer.defaultSize());
    fitted.scale(box, Qt::KeepAspectRatio);
    QImage image((fitted * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
    // Set only after painting, because the target rectangle above is in raw pixels and the painter
    // would otherwise scale it again.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

struct PreparedKey
{
    QSizeF box;
    double devicePixelRatio = 1;
    bool operator==(const PreparedKey &other) const
    {
        return box == other.box && devicePixelRatio == other.devicePixelRatio;
    }
};

size_t qHash(const PreparedKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.box.width(), key.box.height(), key.devicePixelRatio);
}

// Only the prepared boxes are kept (a few small pictures); their answers
// serve every later call too.
std::mutex preparedMutex;
QHash<PreparedKey, std::shared_future<QImage>> prepared;

} // namespace

void prepareDefaultLogoImage(const QSizeF &box, double devicePixelRatio)
{
    const PreparedKey key{box, devicePixelRatio};
    const std::lock_guard<std::mutex> lock(preparedMutex);
    if (!prepared.contains(key))
        prepared.insert(key, std::async(std::launch::async, drawnLogo, box, devicePixelRatio).share());
}

QImage defaultLogoImage(const QSizeF &box, double devicePixelRatio)
{
    std::shared_future<QImage> picture;
    {
        const std::lock_guard<std::mutex> lock(preparedMutex);
        // An unknown key yields a default future, whose valid() is false. Only the lookup holds
        // the lock, so waiting in get() does not hold up other callers.
        picture = prepared.value(PreparedKey{box, devicePixelRatio});
    }
    if (picture.valid())
        return picture.get();
    return drawnLogo(box, devicePixelRatio);
}
