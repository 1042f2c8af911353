#pragma once

#include "app/theme/icon_glyph.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <optional>
#include <vector>

// Glyph icons drawn ahead, on a worker thread, for a first frame: the icon
// engine hands out the picture instead of drawing it, and the thread that
// builds the frame never loads the icon font at that size for it. The engine
// asks in the icon's own pixels (a ratio of 1): pictures for another ratio
// are drawn but not asked for.
namespace glyph_pictures {

struct Request
{
    IconGlyph glyph;
    QSize size;   // logical pixels
    QColor color;
    double devicePixelRatio = 1;

    friend bool operator==(const Request &, const Request &) = default;
};

// The glyph as the icon engine draws it: centred, in `color`, on clear
// pixels of `size` × the ratio.
QImage render(const Request &request);

// Begins drawing `requests` on a worker thread. Their pictures are promised
// at once, so that take() waits for one under way rather than drawing it
// again. Needs the icon fonts registered; asked again, a picture is kept.
void prepare(std::vector<Request> requests);

// The picture prepared for `request`, waiting for it if need be; nothing
// when it was never asked for.
std::optional<QImage> take(const Request &request);

} // namespace glyph_pictures
