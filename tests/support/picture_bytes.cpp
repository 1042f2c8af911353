#include "picture_bytes.h"

namespace testing_support {

namespace {

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

QByteArray bigEndian16(int value)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char((value >> 8) & 0xFF);
    bytes[1] = char(value & 0xFF);
    return bytes;
}

} // namespace

QByteArray pngHeaderBytes(quint32 width, quint32 height, int size)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes.append(bigEndian32(13)).append("IHDR").append(bigEndian32(width)).append(bigEndian32(height));
    bytes.append(QByteArray("\x08\x06\x00\x00\x00", 5));
    if (bytes.size() < size)
        bytes += QByteArray(size - bytes.size(), '\x2a');
    return bytes;
}

QByteArray jpegHeaderBytes(int width, int height, char frameMarker)
{
    QByteArray bytes("\xFF\xD8", 2);
    bytes += QByteArray("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    bytes.append('\xFF').append(frameMarker).append(QByteArray("\x00\x11\x08", 3));
    bytes.append(bigEndian16(height)).append(bigEndian16(width));
    bytes += QByteArray(12, '\x01');
    return bytes;
}

} // namespace testing_support
