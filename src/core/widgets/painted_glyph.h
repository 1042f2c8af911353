#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// The small line icons of the shared widgets, drawn as vector paths so that
// they need no icon font and stay sharp at any scale.
enum class Glyph {
    Check,
    Cross,
    Warning,
    ChevronDown,
    ChevronLeft,
    ChevronRight,
    ChevronUpDown,
    Close,
    Search,
    SortDescending,
    SortAscending,
    Calendar,
    PaymentCard,
    Person,
    People,
    Building,
    Mail,
    Phone,
    IdentityDocument,
    LocationPin,
    TextField,
};

// Draws `glyph` centred in `box` (square or not: the glyph keeps its shape).
void paintGlyph(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &color);

// The glyph as an icon of `size` logical pixels, sharp on high-density screens.
QIcon glyphIcon(Glyph glyph, const QColor &color, int size);
