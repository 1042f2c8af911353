/*
 * Turns a picture source into a BrandPicture. brandImage picks the route by the source's prefix,
 * Base64 text or a file path, and both routes end in pictureFrom, which hands the bytes to
 * BrandImages::decode, so the same checks apply to either.
 */
#include "app/theme/brand_image.h"

#include <QFile>
#include <QFileInfo>

namespace BrandImages {

namespace {

// A file larger than this cannot be a sensible logo; reading stops there.
constexpr qint64 maximumFileBytes = 64LL * 1024 * 1024;

} // namespace

// The checks live with the document engine, which takes the same pictures.
Decoded decode(const QByteArray &bytes)
{
    doc::ImageCheck checked = doc::decodeUntrustedImage(bytes);
    return {std::move(checked.image), checked.refusal};
}

QString refusalText(Refusal refusal)
{
    return doc::imageRefusalText(refusal);
}

bool isDataAddress(const QString &source)
{
    // The match is case-sensitive: a source starting with "DATA:image/" is handled as a file path.
    return source.startsWith(QStringLiteral("data:image/"));
}

std::optional<QByteArray> dataAddressBytes(const QString &source)
{
    // Without a comma lastIndexOf gives -1, so the whole text is taken as the payload. Trimming
    // matters because the strict decoding below rejects surrounding white space.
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
    // The refusal's reason is dropped here; callers that want to show it use decode directly.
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
    // The size is checked before readAll, so an oversized file is never loaded into memory;
    // exactly 64 MiB is still accepted.
    if (info.size() > BrandImages::maximumFileBytes || !file.open(QIODevice::ReadOnly))
        return {BrandPicture::Kind::unreadable, {}};
    return pictureFrom(file.readAll());
}
