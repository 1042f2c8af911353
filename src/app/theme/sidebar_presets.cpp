/*
 * Holds a fixed list of named colour sets and looks one up by exact name, falling back to the
 * first. Lookups return references into the one static list, so nothing is copied.
 */
#include "app/theme/sidebar_presets.h"

namespace {

QColor hex(QRgb value)
{
    // fromRgb ignores the alpha byte, so six-digit values such as 0x007AFF come out opaque.
    return QColor::fromRgb(value);
}

} // namespace

const QList<SidebarPreset> &sidebarPresets()
{
    // The first entry doubles as the fallback, so putting another preset on top changes what
    // unknown names get. Colour counts vary: the last preset has three.
    static const QList<SidebarPreset> presets = {
        {QStringLiteral("Oceano"), {hex(0x007AFF), hex(0x5856D6)}},
        {QStringLiteral("Crepúsculo"), {hex(0x5856D6), hex(0xAF52DE)}},
        {QStringLiteral("Aurora"), {hex(0x30B0C7), hex(0x34C759)}},
        {QStringLiteral("Pôr do sol"), {hex(0xFF9500), hex(0xFF2D55)}},
        {QStringLiteral("Floresta"), {hex(0x34C759), hex(0x00C7BE)}},
        {QStringLiteral("Grafite"), {hex(0x48484A), hex(0x1D1D1F)}},
        {QStringLiteral("Lavanda"), {hex(0xB4A7F5), hex(0x7D6BE0)}},
        {QStringLiteral("Meia-noite"), {hex(0x1B2A4A), hex(0x0B1220)}},
        {QStringLiteral("Esmeralda"), {hex(0x0E9F6E), hex(0x046C4E)}},
        {QStringLiteral("Rubi"), {hex(0xE11D48), hex(0x881337)}},
        {QStringLiteral("Dourado"), {hex(0xF2C94C), hex(0xC8962E)}},
        {QStringLiteral("Terracota"), {hex(0xE07A5F), hex(0x9C4A35)}},
        {QStringLiteral("Petróleo"), {hex(0x0E7490), hex(0x134E4A)}},
        {QStringLiteral("Algodão-doce"), {hex(0xFFAFCC), hex(0xA2D2FF)}},
        {QStringLiteral("Moçambique"), {hex(0x009A44), hex(0xFCE100), hex(0xD21034)}},
    };
    return presets;
}

const SidebarPreset &sidebarPreset(const QString &name)
{
    const QList<SidebarPreset> &presets = sidebarPresets();
    for (const SidebarPreset &preset : presets) {
        if (preset.name == name)
            return preset;
    }
    // first() needs a non-empty list, so at least one preset has to remain.
    return presets.first();
}
