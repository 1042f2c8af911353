#pragma once

#include "core/domain/errors.h"

#include <QByteArray>
#include <QImage>
#include <optional>

// Pictures that come from outside (an institution's logo, stamp, signature
// and other uploads). Only PNG and JPEG are read, recognised by their first
// bytes, and the dimensions their header declares are checked before
// anything is decoded, so a small file cannot ask for gigabytes.
namespace doc {

// The largest width and height accepted.
inline constexpr int maximumImageSide = 10000;

enum class ImageRefusal {
    notAnImage,    // neither PNG nor JPEG by content
    tooLarge,      // width or height above the limit, or none given
    undecodable,   // the header was fine but the picture is broken
};

// The user's sentence for a refusal.
QString imageRefusalText(ImageRefusal refusal);

struct ImageCheck
{
    std::optional<QImage> image;
    std::optional<ImageRefusal> refusal;
};

// Decodes `bytes` when they hold a PNG or JPEG of at most 10 000 × 10 000.
ImageCheck decodeUntrustedImage(const QByteArray &bytes);

// An image refused by decodeUntrustedImage; message() is the user's sentence.
class ImageRefused : public OrbalendError
{
public:
    explicit ImageRefused(ImageRefusal refusal) : OrbalendError(imageRefusalText(refusal)), m_refusal(refusal) {}
    ImageRefusal refusal() const noexcept { return m_refusal; }

private:
    ImageRefusal m_refusal;
};

// A picture that passed the checks; the only way an image enters a document.
class CheckedImage
{
public:
    // Throws ImageRefused.
    static CheckedImage fromBytes(const QByteArray &bytes);
    // For pictures the program draws itself (never for outside bytes).
    static CheckedImage fromTrusted(QImage image);

    const QImage &image() const { return m_image; }

private:
    explicit CheckedImage(QImage image) : m_image(std::move(image)) {}
    QImage m_image;
};

} // namespace doc
