/*
 * Turns a picked picture file into the entry kept in the settings map. The file is measured, read
 * and passed to storedAssetPng, which checks the header, decodes at the slot's width and encodes
 * again as PNG. The slot table supplies that width and the tile label. Each refusal is thrown as a
 * FormatError whose text is meant for the user.
 */
#include "features/settings/presentation/transfer/asset_image.h"

#include "features/settings/domain/image_header.h"

#include "core/domain/errors.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace {

struct SlotLook
{
    const char16_t *slot;
    const char16_t *label;
    int width;
};

constexpr SlotLook kSlots[] = {
    {u"logo", u"Logotipo principal", 800},     {u"alternate", u"Logotipo alternativo", 800},
    {u"favicon", u"Ícone / favicon", 192},     {u"stamp", u"Carimbo oficial", 360},
    {u"signature", u"Assinatura autorizada", 480},
};

// The pointer leads into the constant table and stays valid; null means the slot is not listed,
// and the callers then use their own default.
const SlotLook *slotLook(const QString &slot)
{
    for (const SlotLook &look : kSlots) {
        if (slot == QStringView(look.slot))
            return &look;
    }
    return nullptr;
}

// Being noreturn, it lets callers use a value straight after the check that calls it, such as the
// header in storedAssetPng.
[[noreturn]] void unreadable()
{
    throw FormatError(unreadableAssetImageMessage());
}

QByteArray encodePng(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // The strongest deflate level: the picture travels in every save batch.
    writer.setQuality(0);
    if (!writer.write(image))
        unreadable();
    return png;
}

} // namespace

int assetSlotWidth(const QString &slot)
{
    const SlotLook *look = slotLook(slot);
    return look ? look->width : 800;
}

QString assetSlotLabel(const QString &slot)
{
    const SlotLook *look = slotLook(slot);
    return look ? QString::fromUtf16(look->label) : slot;
}

QString unreadableAssetImageMessage()
{
    return QStringLiteral("Não foi possível ler a imagem. Escolha um ficheiro PNG ou JPG válido.");
}

QByteArray storedAssetPng(const QByteArray &bytes, int targetWidth)
{
    const std::optional<ImageHeader> header = readImageHeader(bytes);
    if (!header || header->width <= 0 || header->height <= 0)
        unreadable();
    // A header that claims a huge picture is refused before decoding, so a
    // small file cannot ask for gigabytes.
    if (header->width > kMaximumImageSide || header->height > kMaximumImageSide)
        throw FormatError(QStringLiteral("A imagem deve ter no máximo 10 000 × 10 000 pontos."));

    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    // The format comes from the header found in the bytes, so a JPEG named .png is still read as a
    // JPEG.
    QImageReader reader(&source, header->format == ImageHeader::Format::Png ? "png" : "jpeg");
    reader.setAutoTransform(true);
    const QSize declared = reader.size();
    // The limits are checked again on the size the decoder itself reports, since that is the size
    // it will work with.
    if (!declared.isValid() || declared.width() > kMaximumImageSide || declared.height() > kMaximumImageSide)
        unreadable();
    if (declared.width() > targetWidth) {
        // A declared 1600 × 900 at a target of 800 gives 900 * 800 / 1600 = 450. A strip of 3000 ×
        // 1 at 192 would round to 0, so the height is held at 1 or more.
        const int height = qMax(1, qRound(double(declared.height()) * targetWidth / declared.width()));
        reader.setScaledSize(QSize(targetWidth, height));
    }
    const QImage picture = reader.read();
    if (picture.isNull())
        unreadable();

    const QByteArray png = encodePng(picture);
    // What is stored must read back as a picture wherever the map goes.
    if (QImage::fromData(png, "png").isNull())
        unreadable();
    if (png.size() > kMaximumAssetImageBytes)
        throw FormatError(QStringLiteral("A imagem deve ter no máximo 2 MB após optimização."));
    return png;
}

Json readAssetImageFile(const QString &path, const QString &slot)
{
    QFile file(path);
    const QFileInfo info(path);
    // False for a folder as well as for a missing path.
    if (!info.isFile())
        unreadable();
    if (info.size() > kMaximumAssetImageBytes)
        throw FormatError(QStringLiteral("A imagem deve ter no máximo 2 MB."));
    if (!file.open(QIODevice::ReadOnly))
        unreadable();
    // Read one byte past the limit: the file may have grown since it was measured.
    const QByteArray bytes = file.read(kMaximumAssetImageBytes + 1);
    if (bytes.size() > kMaximumAssetImageBytes)
        throw FormatError(QStringLiteral("A imagem deve ter no máximo 2 MB."));
    const QByteArray png = storedAssetPng(bytes, assetSlotWidth(slot));
    Json entry = Json::object();
    // The name stays that of the picked file, so "foto.jpg" can stand beside PNG data.
    entry["name"] = info.fileName().toStdString();
    // Base64 adds a third: a PNG at the limit of 2097152 bytes becomes 2796204 characters.
    entry["data"] = png.toBase64().toStdString();
    return entry;
}
