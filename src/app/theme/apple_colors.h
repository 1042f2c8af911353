#pragma once

#include <QColor>
#include <QList>
#include <QString>

// The named accent colours offered as institution colours.
namespace AppleColors {

struct NamedColor
{
    QString name;
    QColor color;
};

// The thirteen accents, in the order in which a tie is decided.
const QList<NamedColor> &accents();

// The accent nearest to `color` by squared distance of red, green and blue
// (each 0..1); on a tie the earlier accent wins.
NamedColor snapAccent(const QColor &color);

} // namespace AppleColors
