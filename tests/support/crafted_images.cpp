#include "support/crafted_images.h"

#include <QBuffer>
#include <QImage>

namespace crafted_images {

namespace {

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian(QByteArray &bytes, qsizetype at, quint32 value, int width)
{
    for (int index = 0; index < width; ++index)
        bytes[at + index] = char((value >> (8 * (width - 1 - index))) & 0xFF);
}

} // namespace

QByteArray encoded(const char *format, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x00, 0x7A, 0xFF));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray bytes = encoded("PNG");
    const qsizetype ihdr = bytes.indexOf("IHDR");
    putBigEndian(bytes, ihdr + 4, width, 4);
    putBigEndian(bytes, ihdr + 8, height, 4);
    putBigEndian(bytes, ihdr + 17, crc32(bytes.mid(ihdr, 17)), 4);
    return bytes;
}

QByteArray jpegClaiming(quint16 width, quint16 height)
{
    QByteArray bytes = encoded("JPEG", QSize(16, 16));
    qsizetype frame = -1;
    for (const char marker : {'\xC0', '\xC1', '\xC2'}) {
        frame = bytes.indexOf(QByteArray(QByteArray("\xFF") + marker));
        if (frame >= 0)
            break;
    }
    Q_ASSERT(frame >= 0);
    putBigEndian(bytes, frame + 5, height, 2);
    putBigEndian(bytes, frame + 7, width, 2);
    return bytes;
}

} // namespace crafted_images
