#pragma once

#include "doc/untrusted_image.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

// Pictures that come from outside (the institution's logo, favicon, watermark
// and other uploads). Only PNG and JPEG are read, recognised by their content,
// and the dimensions in the header are checked before anything is decoded.
namespace BrandImages {

// The largest width and height accepted.
inline constexpr int maximumSide = doc::maximumImageSide;

using Refusal = doc::ImageRefusal;

struct Decoded
{
    std::optional<QImage> image;
    std::optional<Refusal> refusal;
};

// Decodes `bytes` when they hold a PNG or JPEG of at most 10 000 × 10 000.
Decoded decode(const QByteArray &bytes);

// The user's sentence for a refusal.
QString refusalText(Refusal refusal);

// The Base64 text of a data address ("data:image/…;base64,…" — the text after
// its last ","), decoded strictly. None when the text is not valid Base64.
std::optional<QByteArray> dataAddressBytes(const QString &source);

bool isDataAddress(const QString &source);

} // namespace BrandImages

// What a brand picture source gives.
struct BrandPicture
{
    enum class Kind {
        none,        // nothing usable: the caller falls back
        unreadable,  // a picture view that shows nothing and takes no space
        picture,
    };
    Kind kind = Kind::none;
    QImage image;
};

// A brand picture from `source`: a data address (Base64 that does not decode
// gives none; bytes that are no accepted picture give an unreadable picture),
// or else a file path (a missing file gives none; an existing file is read
// like the bytes of a data address).
BrandPicture brandImage(const QString &source);
