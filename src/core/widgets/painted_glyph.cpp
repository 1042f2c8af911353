/*
 * Draws the line icons from coordinates on a fixed grid, either straight onto a caller's painter
 * or into pixmaps for a QIcon. glyphIcon goes through paintGlyph, which maps the grid onto the
 * target box and hands over to drawOnGrid, where the shapes are kept. Those shapes are built as
 * paths, mostly from polyline, and stroked by strokePath in the one colour passed down. The
 * helpers change the painter's pen and brush freely, because paintGlyph saves the painter's state
 * before the drawing and restores it afterwards.
 */
#include "core/widgets/painted_glyph.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Every glyph is drawn on a 24 × 24 grid and scaled into its box.
constexpr qreal Grid = 24.0;

// Clears the brush as well as setting the pen: a brush left on the painter would otherwise fill
// closed shapes such as the rounded rectangles. Both settings stay on the painter after the call,
// so code that wants a filled shape next has to set its own.
void strokePath(QPainter &painter, const QPainterPath &path, const QColor &color, qreal width = 1.8)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// The first point starts the subpath and the later ones extend it, so the line stays open unless
// the caller closes it. An empty list gives an empty path.
QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    return path;
}

// Expects a painter already moved and scaled to the grid. Pen widths are in grid units too and
// scale with the shape: 1.8 in a box of 18 comes out 1.35 wide. A new glyph needs its own case
// here, since a value without one draws nothing.
void drawOnGrid(QPainter &painter, Glyph glyph, const QColor &color)
{
    switch (glyph) {
    case Glyph::Check:
        strokePath(painter, polyline({{5, 12.5}, {10, 17.5}, {19.5, 7}}), color, 2.4);
        break;
    case Glyph::Cross:
    case Glyph::Close: {
        QPainterPath path = polyline({{6.5, 6.5}, {17.5, 17.5}});
        // addPath keeps the second diagonal as a separate subpath; adding its points with lineTo
        // would draw a joining edge between the two strokes.
        path.addPath(polyline({{17.5, 6.5}, {6.5, 17.5}}));
        // Both glyphs share these diagonals and differ in weight alone: 2.4 for Cross, 1.8 for
        // Close.
        strokePath(painter, path, color, glyph == Glyph::Cross ? 2.4 : 1.8);
        break;
    }
    case Glyph::Warning: {
        QPainterPath triangle = polyline({{12, 3.5}, {21.5, 20}, {2.5, 20}});
        // Closing the outline gives the top corner a round join like the other two and draws the
        // left edge, for which the polyline has no segment.
        triangle.closeSubpath();
        strokePath(painter, triangle, color, 1.8);
        strokePath(painter, polyline({{12, 9.5}, {12, 14}}), color, 2.0);
        // The dot is filled, so the brush that strokePath cleared must be set again. With the 2.0
        // pen still on, its radius would grow from 1.2 to 2.2.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(12, 17), 1.2, 1.2);
        break;
    }
    case Glyph::ChevronDown:
        strokePath(painter, polyline({{6, 9}, {12, 15}, {18, 9}}), color, 2.0);
        break;
    case Glyph::ChevronLeft:
        strokePath(painter, polyline({{15, 6}, {9, 12}, {15, 18}}), color, 2.0);
        break;
    case Glyph::ChevronRight:
        strokePath(painter, polyline({{9, 6}, {15, 12}, {9, 18}}), color, 2.0);
        break;
    case Glyph::ChevronUpDown: {
        QPainterPath path = polyline({{7.5, 9.5}, {12, 5}, {16.5, 9.5}});
        path.addPath(polyline({{7.5, 14.5}, {12, 19}, {16.5, 14.5}}));
        strokePath(painter, path, color, 1.8);
        break;
    }
    case Glyph::Search: {
        QPainterPath path;
        path.addEllipse(QPointF(10.5, 10.5), 6, 6);
        path.addPath(polyline({{15, 15}, {20, 20}}));
        strokePath(painter, path, color);
        break;
    }
    case Glyph::SortDescending:
    case Glyph::SortAscending: {
        const bool down = glyph == Glyph::SortDescending;
        QPainterPath path = polyline({{8, 4.5}, {8, 19.5}});
        // The arrowhead sits at the end of the shaft it points to, y 19.5 for descending and 4.5
        // for ascending. The three bars beside it shorten downwards in both cases.
        path.addPath(down ? polyline({{4.5, 16}, {8, 19.5}, {11.5, 16}})
                          : polyline({{4.5, 8}, {8, 4.5}, {11.5, 8}}));
        path.addPath(polyline({{14, 7}, {20, 7}}));
        path.addPath(polyline({{14, 12}, {18.5, 12}}));
        path.addPath(polyline({{14, 17}, {17, 17}}));
        strokePath(painter, path, color);
        break;
    }
    case Glyph::Calendar: {
        QPainterPath path;
        path.addRoundedRect(QRectF(3.5, 5, 17, 15.5), 3, 3);
        path.addPath(polyline({{3.5, 10}, {20.5, 10}}));
        path.addPath(polyline({{8, 3}, {8, 6.5}}));
        path.addPath(polyline({{16, 3}, {16, 6.5}}));
        strokePath(painter, path, color);
        break;
    }
    case Glyph::PaymentCard: {
        QPainterPath path;
        path.addRoundedRect(QRectF(2.5, 5.5, 19, 13), 2.5, 2.5);
        path.addPath(polyline({{2.5, 10}, {21.5, 10}}));
        path.addPath(polyline({{6, 15}, {10, 15}}));
        strokePath(painter, path, color);
        break;
    }
    case Glyph::Person: {
        QPainterPath path;
        path.addEllipse(QPointF(12, 8), 4, 4);
        // Starts a new subpath, so that the shoulder curve begins at the lower left instead of
        // running on from the head's ellipse.
        path.moveTo(4.5, 20.5);
        path.cubicTo(5.5, 15, 18.5, 15, 19.5, 20.5);
        strokePath(painter, path, color);
        break;
    }
    case Glyph::People: {
        QPainterPath path;
        path.addEllipse(QPointF(9, 8.5), 3.5, 3.5);
        path.moveTo(2.5, 19.5);
        path.cubicTo(3.3, 14.5, 14.7, 14.5, 15.5, 19.5);
        path.addEllipse(QPointF(16.5, 7.5), 2.8, 2.8);
        path.moveTo(17, 13.3);
        path.cubicTo(19.5, 13.5, 21, 15, 21.5, 17.5);
        strokePath(painter, path, color);
        break;
    }
    case Glyph::Building: {
        QPainterPath path;
        path.addRect(QRectF(5, 3.5, 10, 17));
        path.addPath(polyline({{15, 9.5}, {19.5, 9.5}, {19.5, 20.5}, {3, 20.5}}));
        // The window marks are just 0.5 long; with the round caps of the 1.8 pen they show as dots
        // about 2.3 wide.
        for (const qreal y : {7.5, 11.5, 15.5}) {
            path.addPath(polyline({{8, y}, {8.5, y}}));
            path.addPath(polyline({{11.5, y}, {12, y}}));
        }
        strokePath(painter, path, color);
        break;
    }
    case Glyph::Mail: {
        QPainterPath path;
        path.addRoundedRect(QRectF(3, 5.5, 18, 13), 2.5, 2.5);
        path.addPath(polyline({{3.5, 7}, {12, 13}, {20.5, 7}}));
        strokePath(painter, path, color);
        break;
    }
    case Glyph::Phone: {
        QPainterPath path;
        path.addRoundedRect(QRectF(7, 2.5, 10, 19), 2.5, 2.5);
        path.addPath(polyline({{10.5, 18.5}, {13.5, 18.5}}));
        strokePath(painter, path, color);
        break;
    }
    case Glyph::IdentityDocument: {
        QPainterPath path;
        path.addRoundedRect(QRectF(2.5, 5, 19, 14), 2.5, 2.5);
        path.addEllipse(QPointF(8.5, 11), 2.2, 2.2);
        path.moveTo(5, 16.5);
        path.cubicTo(5.8, 13.8, 11.2, 13.8, 12, 16.5);
        path.addPath(polyline({{14.5, 10}, {18.5, 10}}));
        path.addPath(polyline({{14.5, 14}, {17.5, 14}}));
        strokePath(painter, path, color);
        break;
    }
    case Glyph::LocationPin: {
        QPainterPath path;
        path.moveTo(12, 21);
        path.cubicTo(6, 15, 5, 12, 5, 9.5);
        // Qt counts angles counter-clockwise from three o'clock, so 180 with a sweep of -180 runs
        // from the left over the top to the right. It starts at (5, 9.5), where the curve before
        // it ends, and stops at (19, 9.5), where the next one begins.
        path.arcTo(QRectF(5, 2.5, 14, 14), 180, -180);
        path.cubicTo(19, 12, 18, 15, 12, 21);
        path.addEllipse(QPointF(12, 9.5), 2.5, 2.5);
        strokePath(painter, path, color);
        break;
    }
    case Glyph::TextField: {
        QPainterPath path;
        path.addRoundedRect(QRectF(2.5, 6.5, 19, 11), 2.5, 2.5);
        path.addPath(polyline({{7, 9.5}, {7, 14.5}}));
        strokePath(painter, path, color);
        break;
    }
    }
}

} // namespace

void paintGlyph(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &color)
{
    // The shorter side sets the scale and the rest is split evenly: a 40 × 20 box at the origin
    // gives a side of 20, an offset of (10, 0) and a scale of 20 / 24.
    const qreal side = qMin(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The move must come before the scaling, because the offset is in the box's units and would
    // otherwise be scaled too.
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / Grid, side / Grid);
    drawOnGrid(painter, glyph, color);
    painter.restore();
}

QIcon glyphIcon(Glyph glyph, const QColor &color, int size)
{
    QIcon icon;
    // Renders one pixmap per pixel ratio: a size of 18 gives 18 and 36 pixels. With the ratio set
    // on the pixmap, the painter still works in logical units, so the same 18 × 18 box fits both.
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        // A new pixmap's pixels are undefined until filled, and the glyph covers few of them.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintGlyph(painter, glyph, QRectF(0, 0, size, size), color);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
