/*
 * Draws glyph icons on worker threads and hands the pictures to later callers. prepare() files a
 * shared future for each new request under the store's mutex before its drawing starts; take()
 * copies the future under the same mutex and waits for it after letting go.
 */
#include "app/theme/glyph_pictures.h"

#include "app/theme/icon_painting.h"

#include <QPainter>
#include <algorithm>
#include <future>
#include <mutex>

namespace glyph_pictures {

namespace {

// The pictures of the process, each promised before it is drawn.
struct Store
{
    std::mutex mutex;
    std::vector<std::pair<Request, std::shared_future<QImage>>> pictures;
    // A future from std::async waits for its task when destroyed, so it is kept here; dropped at
    // the end of prepare(), it would block the caller until the drawing was done.
    std::vector<std::future<void>> drawing;
};

Store &store()
{
    static Store *kept = new Store();   // lives as long as the process
    return *kept;
}

} // namespace

QImage render(const Request &request)
{
    const double ratio = request.devicePixelRatio;
    QImage image(request.size * ratio, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, painting is in logical pixels: a 16×16 request at ratio 2 has 32×32
    // pixels but is still painted into a 16×16 rectangle.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintIconGlyph(painter, request.glyph, QRect(QPoint(0, 0), request.size), request.color);
    return image;
}

void prepare(std::vector<Request> requests)
{
    Store &all = store();
    std::vector<std::pair<Request, std::promise<QImage>>> promised;
    const std::lock_guard<std::mutex> lock(all.mutex);
    for (Request &request : requests) {
        // New entries are added inside this loop, so a duplicate within the same batch is also
        // caught.
        const bool known = std::any_of(all.pictures.begin(), all.pictures.end(),
                                       [&request](const auto &kept) { return kept.first == request; });
        if (known)
            continue;
        std::promise<QImage> picture;
        all.pictures.emplace_back(request, picture.get_future().share());
        promised.emplace_back(std::move(request), std::move(picture));
    }
    if (promised.empty())
        return;
    all.drawing.push_back(std::async(std::launch::async, [promised = std::move(promised)]() mutable {
        for (auto &[request, picture] : promised) {
            try {
                picture.set_value(render(request));
            } catch (...) {
                // The exception passes to whoever waits, and the remaining pictures are still
                // drawn. The entry stays in the store, so a failed picture is not tried again by
                // prepare().
                picture.set_exception(std::current_exception());
            }
        }
    }));
}

std::optional<QImage> take(const Request &request)
{
    std::shared_future<QImage> picture;
    {
        Store &all = store();
        const std::lock_guard<std::mutex> lock(all.mutex);
        const auto found = std::find_if(all.pictures.begin(), all.pictures.end(),
                                        [&request](const auto &kept) { return kept.first == request; });
        if (found == all.pictures.end())
            return std::nullopt;
        // Copied, not referenced: a concurrent prepare() may grow the vector and move its entries
        // once the lock is released.
        picture = found->second;
    }
    try {
        return picture.get();
    } catch (...) {
        return std::nullopt;   // the caller draws it itself
    }
}

} // namespace glyph_pictures
