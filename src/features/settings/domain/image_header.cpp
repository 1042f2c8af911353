#include "features/settings/domain/image_header.h"

namespace {

quint32 bigEndian32(const QByteArray &bytes, qsizetype at)
{
    return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16)
        | (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
}

int bigEndian16(const QByteArray &bytes, qsizetype at)
{
    return (int(quint8(bytes[at])) << 8) | int(quint8(bytes[at + 1]));
}

int clampedSide(quint32 side)
{
    // Anything beyond int is far beyond every limit anyway.
    return side > 0x7fffffffu ? 0x7fffffff : int(side);
}

std::optional<ImageHeader> pngHeader(const QByteArray &bytes)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // Signature, then the first chunk: length, "IHDR", width, height.
    if (bytes.size() < 24 || !bytes.startsWith(signature) || bytes.mid(12, 4) != "IHDR")
        return std::nullopt;
    return ImageHeader{ImageHeader::Format::Png, clampedSide(bigEndian32(bytes, 16)),
                       clampedSide(bigEndian32(bytes, 20))};
}

// Frame headers carry the picture's size; the other markers are skipped by
// their length. DHT (C4), JPG (C8) and DAC (CC) share the range but are none.
bool isFrameMarker(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageHeader> jpegHeader(const QByteArray &bytes)
{
    if (bytes.size() < 4 || quint8(bytes[0]) != 0xFF || quint8(bytes[1]) != 0xD8)
        return std::nullopt;
    qsizetype at = 2;
    while (at + 1 < bytes.size()) {
        if (quint8(bytes[at]) != 0xFF)
            return std::nullopt;
        const int marker = quint8(bytes[at + 1]);
        if (marker == 0xFF) {   // fill byte
            ++at;
            continue;
        }
        at += 2;
        // Markers without a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        // Start of scan or end of image before any frame header.
        if (marker == 0xDA || marker == 0xD9 || at + 2 > bytes.size())
            return std::nullopt;
        const int length = bigEndian16(bytes, at);
        if (length < 2)
            return std::nullopt;
        if (isFrameMarker(marker)) {
            // Length, precision, height, width.
            if (length < 7 || at + 7 > bytes.size())
                return std::nullopt;
            return ImageHeader{ImageHeader::Format::Jpeg, bigEndian16(bytes, at + 5), bigEndian16(bytes, at + 3)};
        }
        at += length;
    }
    return std::nullopt;
}

} // namespace

std::optional<ImageHeader> readImageHeader(const QByteArray &bytes)
{
    if (std::optional<ImageHeader> png = pngHeader(bytes))
        return png;
    return jpegHeader(bytes);
}
