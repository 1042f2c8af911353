#include "app/theme/brand_image.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace BrandImages {

namespace {

// A file larger than this cannot be a sensible logo; reading stops there.
constexpr qint64 maximumFileBytes = 64LL * 1024 * 1024;

} // namespace

Decoded decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        return {std::nullopt, Refusal::notAnImage};
    // The header alone gives the size; nothing is decoded yet.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maximumSide || size.height() > maximumSide)
        return {std::nullopt, Refusal::tooLarge};
    // Room for the largest accepted picture at four bytes a pixel.
    reader.setAllocationLimit(int((qint64(size.width()) * size.height() * 4) / (1024 * 1024) + 1));
    QImage image = reader.read();
    if (image.isNull())
        return {std::nullopt, Refusal::undecodable};
    return {std::move(image), std::nullopt};
}

QString refusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::notAnImage: return QStringLiteral("A imagem tem de ser PNG ou JPEG.");
    case Refusal::tooLarge: return QStringLiteral("A imagem é demasiado grande (máximo 10 000 × 10 000 píxeis).");
    case Refusal::undecodable: return QStringLiteral("Não foi possível ler a imagem.");
    }
    return QString();
}

bool isDataAddress(const QString &source)
{
    return source.startsWith(QStringLiteral("data:image/"));
}

std::optional<QByteArray> dataAddressBytes(const QString &source)
{
    const QString payload = source.mid(source.lastIndexOf(u',') + 1).trimmed();
    const auto result = QByteArray::fromBase64Encoding(payload.toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return result.decoded;
}

} // namespace BrandImages

namespace {

BrandPicture pictureFrom(const QByteArray &bytes)
{
    BrandImages::Decoded decoded = BrandImages::decode(bytes);
    if (!decoded.image)
        return {BrandPicture::Kind::unreadable, {}};
    return {BrandPicture::Kind::picture, std::move(*decoded.image)};
}

} // namespace

BrandPicture brandImage(const QString &source)
{
    if (BrandImages::isDataAddress(source)) {
        const std::optional<QByteArray> bytes = BrandImages::dataAddressBytes(source);
        if (!bytes)
            return {};
        return pictureFrom(*bytes);
    }
    const QFileInfo info(source);
    if (source.isEmpty() || !info.exists() || !info.isFile())
        return {};
    QFile file(source);
    if (info.size() > BrandImages::maximumFileBytes || !file.open(QIODevice::ReadOnly))
        return {BrandPicture::Kind::unreadable, {}};
    return pictureFrom(file.readAll());
}
