#pragma once

#include <QColor>
#include <QMarginsF>
#include <Qt>
#include <optional>

// The values that style a document's blocks. Every size is in points (1/72 inch).
namespace doc {

struct TextStyle
{
    qreal size = 12;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    qreal letterSpacing = 0;   // extra space after every character
    qreal lineSpacing = 0;     // extra space between lines
    // Horizontal only: Qt::AlignLeft, AlignHCenter, AlignRight or AlignJustify
    // (a justified paragraph leaves its last line flush left).
    Qt::Alignment alignment = Qt::AlignLeft;

    TextStyle withSize(qreal points) const { TextStyle s = *this; s.size = points; return s; }
    TextStyle withBold(bool on = true) const { TextStyle s = *this; s.bold = on; return s; }
    TextStyle withColor(QColor ink) const { TextStyle s = *this; s.color = ink; return s; }
    TextStyle withAlignment(Qt::Alignment a) const { TextStyle s = *this; s.alignment = a; return s; }
};

// A stroke; a width of 0 draws nothing.
struct Line
{
    qreal width = 0;
    QColor color = Qt::black;

    bool visible() const { return width > 0 && color.alpha() > 0; }
};

// Inner space of boxes and cells.
struct Edges
{
    qreal left = 0;
    qreal top = 0;
    qreal right = 0;
    qreal bottom = 0;

    static Edges all(qreal space) { return {space, space, space, space}; }
    static Edges symmetric(qreal horizontal, qreal vertical) { return {horizontal, vertical, horizontal, vertical}; }
    qreal horizontal() const { return left + right; }
    qreal vertical() const { return top + bottom; }
};

struct BoxStyle
{
    std::optional<QColor> fill;
    Line border;
    qreal radius = 0;
    Edges padding;
    bool shrinkToContent = false;   // false: the box spans the width it is given
};

// How wide a table column or a row cell is.
struct ColumnWidth
{
    enum class Kind {
        natural,        // as wide as its widest content, shrunk when space runs out
        fixed,          // exactly `value` points
        proportional,   // a share `value` of what fixed and natural columns leave
    };
    Kind kind = Kind::natural;
    qreal value = 0;

    static ColumnWidth natural() { return {Kind::natural, 0}; }
    static ColumnWidth fixed(qreal points) { return {Kind::fixed, points}; }
    static ColumnWidth proportional(qreal share) { return {Kind::proportional, share}; }
};

} // namespace doc
