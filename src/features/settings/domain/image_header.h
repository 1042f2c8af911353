#pragma once

#include <QByteArray>
#include <optional>

// What the header of an uploaded picture declares, read without decoding
// anything, so that a huge or disguised picture is refused before it costs
// memory. Only PNG and JPEG are recognised, by their content.
struct ImageHeader
{
    enum class Format { Png, Jpeg };
    Format format = Format::Png;
    int width = 0;
    int height = 0;
};

// None when the bytes are neither a PNG (signature and IHDR chunk) nor a
// JPEG (start marker and a frame header), or the header is cut short.
std::optional<ImageHeader> readImageHeader(const QByteArray &bytes);

// The largest width and height an uploaded picture may declare.
inline constexpr int kMaximumImageSide = 10000;
