#pragma once

#include <QFont>

// `base` at a size given in logical pixels (the unit of the design), with a
// weight and a letter spacing in pixels. Fractional sizes are kept.
QFont sizedFont(const QFont &base, qreal pixels, QFont::Weight weight = QFont::Normal,
                qreal letterSpacing = 0);
