/*
 * Converts brand colours between hex text, QColor and a display name. Parsing accepts exactly six
 * hex digits and gives an opaque colour; writing drops alpha, so only opaque colours survive a
 * round trip. Names come from exact matches in the fixed table, with separate words for no colour
 * and for an unlisted one.
 */
#include "app/theme/color_text.h"

const QList<BrandColorName> &brandColorNames()
{
    // Not interchangeable with AppleColors::accents(): 8E8E93 is Cinzento here but Grafite there.
    static const QList<BrandColorName> names = {
        {QStringLiteral("Azul"), QColor(0x00, 0x7A, 0xFF)},
        {QStringLiteral("Índigo"), QColor(0x58, 0x56, 0xD6)},
        {QStringLiteral("Roxo"), QColor(0xAF, 0x52, 0xDE)},
        {QStringLiteral("Rosa"), QColor(0xFF, 0x2D, 0x55)},
        {QStringLiteral("Vermelho"), QColor(0xFF, 0x3B, 0x30)},
        {QStringLiteral("Laranja"), QColor(0xFF, 0x95, 0x00)},
        {QStringLiteral("Amarelo"), QColor(0xFF, 0xCC, 0x00)},
        {QStringLiteral("Verde"), QColor(0x34, 0xC7, 0x59)},
        {QStringLiteral("Menta"), QColor(0x00, 0xC7, 0xBE)},
        {QStringLiteral("Azul-petróleo"), QColor(0x30, 0xB0, 0xC7)},
        {QStringLiteral("Ciano"), QColor(0x32, 0xAD, 0xE6)},
        {QStringLiteral("Castanho"), QColor(0xA2, 0x84, 0x5E)},
        {QStringLiteral("Cinzento"), QColor(0x8E, 0x8E, 0x93)},
        {QStringLiteral("Grafite"), QColor(0x1C, 0x1C, 0x1E)},
    };
    return names;
}

std::optional<QColor> colorFromHex(const QString &text)
{
    QString digits = text.trimmed();
    const qsizetype hash = digits.indexOf(u'#');
    // Only the first hash is removed, wherever it stands: "12#3456" is read as 123456, while
    // "##123456" keeps seven characters and is refused.
    if (hash >= 0)
        digits.remove(hash, 1);
    if (digits.size() != 6)
        return std::nullopt;
    // Checked by hand so that toUInt below cannot fail, since its success flag is not read.
    for (const QChar c : digits) {
        const bool hexDigit = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hexDigit)
            return std::nullopt;
    }
    return QColor::fromRgb(QRgb(digits.toUInt(nullptr, 16)));
}

QString colorToHex(const QColor &color)
{
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString colorName(const std::optional<QColor> &color)
{
    if (!color)
        return QStringLiteral("Automática");
    const QRgb argb = color->rgba();
    for (const BrandColorName &named : brandColorNames()) {
        // Alpha counts too: a half-transparent 007AFF is Personalizada, not Azul.
        if (named.color.rgba() == argb)
            return named.name;
    }
    return QStringLiteral("Personalizada");
}
