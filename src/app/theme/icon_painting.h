#pragma once

#include "app/theme/icon_glyph.h"

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// Draws `glyph` centred in `box`, sized to the box's shorter side.
void paintIconGlyph(QPainter &painter, const IconGlyph &glyph, const QRectF &box, const QColor &color);

// The glyph as an icon for buttons, menus and lists: drawn at whatever size and
// pixel density the icon is asked for. Disabled icons are drawn at 50 %.
QIcon iconForGlyph(const IconGlyph &glyph, const QColor &color);
