/*
 * Holds a fixed table of named accents and maps an arbitrary colour to its nearest entry.
 * snapAccent walks the table from accents() in order, so reordering the entries can change which
 * one wins a tie.
 */
#include "app/theme/apple_colors.h"

namespace AppleColors {

const QList<NamedColor> &accents()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<NamedColor> table = {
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
        {QStringLiteral("Grafite"), QColor(0x8E, 0x8E, 0x93)},
    };
    return table;
}

NamedColor snapAccent(const QColor &color)
{
    // Alpha plays no part, and no square root is taken because distances are only compared. Pure
    // red is about 0.089 from Vermelho and 0.142 from Rosa, so it snaps to Vermelho.
    const auto distance = [&color](const QColor &other) {
        const double red = color.redF() - other.redF();
        const double green = color.greenF() - other.greenF();
        const double blue = color.blueF() - other.blueF();
        return red * red + green * green + blue * blue;
    };
    const QList<NamedColor> &table = accents();
    // Needs a table that is not empty.
    NamedColor nearest = table.first();
    double best = distance(nearest.color);
    for (const NamedColor &candidate : table) {
        const double candidateDistance = distance(candidate.color);
        if (candidateDistance < best) {   // strictly nearer: ties keep the earlier
            best = candidateDistance;
            nearest = candidate;
        }
    }
    return nearest;
}

} // namespace AppleColors
