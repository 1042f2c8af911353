#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// The institution's colours are stored as "#RRGGBB" text. These are the
// conversions between that text and colours, and the names the colour picker
// shows.

struct BrandColorName
{
    QString name;
    QColor color;
};

// The fourteen named colours, in the order of the picker's suggestions.
const QList<BrandColorName> &brandColorNames();

// Exactly six hexadecimal digits (either case) after trimming and removing the
// first "#": the opaque colour. Anything else: none.
std::optional<QColor> colorFromHex(const QString &text);

// "#" and the red, green and blue channels as six upper-case digits; the alpha
// is dropped.
QString colorToHex(const QColor &color);

// "Automática" for none; the name of the first named colour equal in alpha,
// red, green and blue; otherwise "Personalizada".
QString colorName(const std::optional<QColor> &color);
