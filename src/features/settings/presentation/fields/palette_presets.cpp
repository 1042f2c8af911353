/*
 * Keeps a fixed list of named palettes, each a list of setting keys with their colours, and finds
 * one by its name. The list is built on first use and then shared, so references and pointers into
 * it remain valid.
 */
#include "features/settings/presentation/fields/palette_presets.h"

namespace {

PalettePreset preset(const char *name, const char *primary, const char *secondary, const char *accent,
                     const char *sidebar, const char *gradientStart = nullptr, const char *gradientEnd = nullptr)
{
    PalettePreset palette{QString::fromUtf8(name), {}};
    // The names go through UTF-8 because some have accents; the colours are plain ASCII, for which
    // Latin-1 is enough.
    palette.colors = {{QStringLiteral("primaryColor"), QLatin1String(primary)},
                      {QStringLiteral("secondaryColor"), QLatin1String(secondary)},
                      {QStringLiteral("accentColor"), QLatin1String(accent)},
                      {QStringLiteral("sidebarColor"), QLatin1String(sidebar)}};
    // Only the first four palettes bring a gradient of their own; the others
    // leave the custom gradient as the institution set it.
    if (gradientStart && gradientEnd) {
        // Start and end are added only as a pair, giving six entries instead of four.
        palette.colors.append({QStringLiteral("sidebarGradientStartColor"), QLatin1String(gradientStart)});
        palette.colors.append({QStringLiteral("sidebarGradientEndColor"), QLatin1String(gradientEnd)});
    }
    return palette;
}

} // namespace

const QList<PalettePreset> &palettePresets()
{
    // The colours are passed by position: primary, secondary, accent, side bar, then the gradient.
    // The side bar is given separately because it may differ from the primary colour, as in
    // "Terracota" with #9C4A35 against #C4553A.
    static const QList<PalettePreset> presets{
        preset("Apple · Azul", "#007AFF", "#1C1C1E", "#5856D6", "#007AFF", "#007AFF", "#5856D6"),
        preset("Apple · Verde", "#34C759", "#1C1C1E", "#30B0C7", "#248A3D", "#34C759", "#30B0C7"),
        preset("Apple · Laranja", "#FF9500", "#1C1C1E", "#FF2D55", "#C93400", "#FF9500", "#FF2D55"),
        preset("Apple · Grafite", "#8E8E93", "#1C1C1E", "#007AFF", "#1C1C1E", "#3A3A3C", "#1C1C1E"),
        preset("Orbalend", "#007AFF", "#1D1D1F", "#FF9500", "#007AFF"),
        preset("Oceano", "#0A66C2", "#0B1F33", "#00B4D8", "#0A66C2"),
        preset("Floresta", "#1E7F4F", "#14281D", "#F2C94C", "#1E7F4F"),
        preset("Terracota", "#C4553A", "#3B1F17", "#E9B44C", "#9C4A35"),
        preset("Ameixa", "#6B2E7E", "#24122B", "#FF6B9A", "#6B2E7E"),
        preset("Meia-noite", "#3B5BDB", "#0B1220", "#FAB005", "#1B2A4A"),
        preset("Moçambique", "#009A44", "#111111", "#FCE100", "#009A44"),
    };
    return presets;
}

const PalettePreset *findPalettePreset(const QString &name)
{
    for (const PalettePreset &palette : palettePresets()) {
        // The match is exact, so "oceano" does not find "Oceano" and gives null.
        if (palette.name == name)
            return &palette;
    }
    return nullptr;
}
