/*
 * Paints captioned icon cells in a grid that fills the widget, so the size of a cell follows from
 * the widget's size and the number of cells.
 */
#include "app/gallery/glyph_grid.h"

#include "app/theme/icon_painting.h"
#include "app/theme/text_style.h"
#include "app/theme/widgets/active_theme.h"

#include <QPainter>

// At least one column is kept, because paintEvent divides by the column count.
GlyphGrid::GlyphGrid(QList<Cell> cells, int columns, QWidget *parent)
    : QWidget(parent), m_cells(std::move(cells)), m_columns(std::max(1, columns))
{
}

void GlyphGrid::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = activeTheme().current();
    QPainter painter(this);
    // Rounds up, so that a partly filled last row counts: 23 cells in 10 columns give 32 / 10 = 3
    // rows.
    const int rows = int((m_cells.size() + m_columns - 1) / m_columns);
    const double cellWidth = double(width()) / m_columns;
    const double cellHeight = rows > 0 ? double(height()) / rows : 0;
    const QFont captionFont = designFont(theme.fontFamily, 10, 500);
    for (qsizetype index = 0; index < m_cells.size(); ++index) {
        const Cell &cell = m_cells.at(index);
        const QRectF box((index % m_columns) * cellWidth, double(index / m_columns) * cellHeight, cellWidth,
                         cellHeight);
        const double glyphSide = 22;
        // A glyph takes 28 px with its gap and the last gap is dropped: two glyphs span 50 px and
        // start 25 px left of the centre.
        const double glyphsWidth = cell.glyphs.size() * (glyphSide + 6) - 6;
        double x = box.center().x() - glyphsWidth / 2;
        for (const IconGlyph &glyph : cell.glyphs) {
            paintIconGlyph(painter, glyph, QRectF(x, box.top() + 4, glyphSide, glyphSide), theme.tokens.ink2);
            x += glyphSide + 6;
        }
        painter.setFont(captionFont);
        painter.setPen(theme.tokens.muted);
        painter.drawText(box.adjusted(2, glyphSide + 8, -2, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         cell.caption);
    }
}
