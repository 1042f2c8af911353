#include "doc/untrusted_image.h"

#include <QBuffer>
#include <QImageReader>

namespace doc {

namespace {

QByteArray formatBySignature(const QByteArray &bytes)
{
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    static const QByteArray jpeg("\xff\xd8\xff", 3);
    if (bytes.startsWith(png))
        return QByteArrayLiteral("png");
    if (bytes.startsWith(jpeg))
        return QByteArrayLiteral("jpeg");
    return {};
}

} // namespace

QString imageRefusalText(ImageRefusal refusal)
{
    switch (refusal) {
    case ImageRefusal::notAnImage: return QStringLiteral("A imagem tem de ser PNG ou JPEG.");
    case ImageRefusal::tooLarge: return QStringLiteral("A imagem é demasiado grande (máximo 10 000 × 10 000 píxeis).");
    case ImageRefusal::undecodable: return QStringLiteral("Não foi possível ler a imagem.");
    }
    return QString();
}

ImageCheck decodeUntrustedImage(const QByteArray &bytes)
{
    const QByteArray format = formatBySignature(bytes);
    if (format.isEmpty())
        return {std::nullopt, ImageRefusal::notAnImage};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is fixed by the signature: no other image plug-in gets to
    // look at bytes from outside.
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    // The header alone gives the size; nothing is decoded yet.
    const QSize size = reader.size();
    if (!size.isValid())
        return {std::nullopt, ImageRefusal::undecodable};   // no readable header
    if (size.isEmpty() || size.width() > maximumImageSide || size.height() > maximumImageSide)
        return {std::nullopt, ImageRefusal::tooLarge};
    // Room for the declared picture at four bytes a pixel, and no more.
    reader.setAllocationLimit(int((qint64(size.width()) * size.height() * 4) / (1024 * 1024) + 1));
    QImage image = reader.read();
    if (image.isNull() || image.size() != size)
        return {std::nullopt, ImageRefusal::undecodable};
    return {std::move(image), std::nullopt};
}

CheckedImage CheckedImage::fromBytes(const QByteArray &bytes)
{
    ImageCheck checked = decodeUntrustedImage(bytes);
    if (!checked.image)
        throw ImageRefused(*checked.refusal);
    return CheckedImage(std::move(*checked.image));
}

CheckedImage CheckedImage::fromTrusted(QImage image)
{
    return CheckedImage(std::move(image));
}

} // namespace doc
