#pragma once

#include <QByteArray>
#include <QSize>

// Image files for tests of the picture checks, including ones whose headers
// lie about their size.
namespace crafted_images {

// A plain picture of `size` saved in `format` ("PNG", "JPEG", "BMP").
QByteArray encoded(const char *format, QSize size = QSize(4, 3));

// A real PNG whose header claims other dimensions, with a correct header
// checksum (its data no longer fit).
QByteArray pngClaiming(quint32 width, quint32 height);

// A real JPEG whose frame header claims other dimensions.
QByteArray jpegClaiming(quint16 width, quint16 height);

} // namespace crafted_images
