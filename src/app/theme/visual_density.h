#pragma once

#include <QString>

// How tightly controls pack: steps of 4 logical pixels added to (or taken
// from) their padding and minimum size, horizontally and vertically.
struct VisualDensity
{
    int horizontal = 0;
    int vertical = 0;

    // "Compacta" compact (−2, −2), "Espaçosa" spacious (+1, +1), anything else
    // standard (0, 0).
    static VisualDensity fromSetting(const QString &density);
    // The pixels a control grows by (negative: shrinks) in each direction.
    int horizontalPixels() const { return horizontal * 4; }
    int verticalPixels() const { return vertical * 4; }

    friend bool operator==(const VisualDensity &, const VisualDensity &) = default;
};
