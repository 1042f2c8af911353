#pragma once

#include "core/domain/json.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// A logo as institutions upload them: 512 × 512, a few hundred kilobytes of
// PNG, as the image record of an asset slot.
inline Json sampleLogoRecord()
{
    QImage picture(512, 512, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba((x * 7) ^ y, (y * 13) ^ x, (x * y) & 0xFF, 255));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return Json::object({{"name", "logo.png"}, {"data", bytes.toBase64().toStdString()}});
}
