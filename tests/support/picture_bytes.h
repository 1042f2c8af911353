#pragma once

#include <QByteArray>

// The first bytes of pictures as a header check reads them, for tests of
// uploads: nothing here decodes as a real picture.
namespace testing_support {

// PNG signature and an IHDR chunk declaring width × height, padded with
// filler bytes up to `size` bytes when it is larger.
QByteArray pngHeaderBytes(quint32 width, quint32 height, int size = 0);

// JPEG start, an APP0 segment, then a frame header (baseline C0 unless
// `frameMarker` says otherwise) declaring width × height.
QByteArray jpegHeaderBytes(int width, int height, char frameMarker = '\xC0');

} // namespace testing_support
