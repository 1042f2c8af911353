#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

// Picture bytes for the settings tests, as Base64 data of an image record.
namespace settings_images {

inline QString pngData(int width = 4, int height = 3)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

inline void appendBigEndian(QByteArray &bytes, quint32 value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
}

// Only a PNG's signature and header chunk, declaring the given size: enough
// for the checks, which never decode the picture.
inline QString pngHeaderData(quint32 width, quint32 height)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    appendBigEndian(bytes, 13, 4);
    bytes.append("IHDR");
    appendBigEndian(bytes, width, 4);
    appendBigEndian(bytes, height, 4);
    bytes.append("\x08\x06\x00\x00\x00", 5);
    bytes.append(QByteArray(8, '\0'));
    return QString::fromLatin1(bytes.toBase64());
}

// A JPEG's start and frame header declaring the given size.
inline QString jpegHeaderData(quint16 width, quint16 height)
{
    QByteArray bytes("\xFF\xD8\xFF\xC0", 4);
    appendBigEndian(bytes, 17, 2);
    bytes.append('\x08');
    appendBigEndian(bytes, height, 2);
    appendBigEndian(bytes, width, 2);
    bytes.append(QByteArray(24, '\0'));
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace settings_images
