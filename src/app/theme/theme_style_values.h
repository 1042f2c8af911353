#pragma once

#include <QHash>
#include <QString>

class ThemeBuilder;

// The named values that the style-sheet templates use: every token and scheme
// colour as "rgba(…)", the mixes the components need, the density steps and
// the font family.
QHash<QString, QString> themeStyleValues(const ThemeBuilder &builder);
