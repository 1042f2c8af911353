#pragma once

#include <QList>
#include <QString>
#include <utility>

// A named palette of the "palette" setting and the colours it sets, in the
// order they are stored. The setting's options are "Personalizada", which
// sets nothing, followed by these palettes in this order.
struct PalettePreset
{
    QString name;
    QList<std::pair<QString, QString>> colors;   // settings key, "#RRGGBB"
};

const QList<PalettePreset> &palettePresets();

// The palette of that name; null for "Personalizada" and any other name.
const PalettePreset *findPalettePreset(const QString &name);
