#pragma once

#include "doc/rich_text.h"
#include "doc/styles.h"
#include "doc/untrusted_image.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// The blocks a document is made of. A block is an immutable value (shared,
// cheap to copy); it is measured and split into pages by layOut() in
// page_list.h, then painted by writePdf() in pdf_writer.h.
//
// Breaking across pages: paragraphs break between lines, columns between
// their children, tables between rows (the header row is repeated at the top
// of every page the table runs onto) and wraps between runs. Boxes, rows,
// stacks, images and table rows never break; a keepTogether group moves to
// the next page whole, unless it is taller than a whole page.
namespace doc {

class BlockNode;
using Block = std::shared_ptr<const BlockNode>;

// Plain text; "\n" starts a new line.
Block paragraph(const QString &text, const TextStyle &style = {});
Block paragraph(const RichText &text, const TextStyle &style = {});

// Empty vertical space; dropped when it would open a page after a break.
Block spacer(qreal height);

// A horizontal stroke, across the width given or `length` long.
Block rule(Line line, std::optional<qreal> length = std::nullopt);

// An image fitted inside `box` with its proportions kept (scaled up or down).
// Without a box height only the width bounds it.
Block image(const CheckedImage &picture, qreal boxWidth, std::optional<qreal> boxHeight = std::nullopt,
            qreal opacity = 1);

// Children one under another. Children narrower than the column (images,
// shrunk boxes, stacks, short rules) are placed by `alignment`.
Block column(std::vector<Block> children, Qt::Alignment alignment = Qt::AlignLeft);

// Never split across pages (unless taller than a page).
Block keepTogether(std::vector<Block> children, Qt::Alignment alignment = Qt::AlignLeft);

Block box(Block child, const BoxStyle &style);

struct RowCell
{
    Block block;
    ColumnWidth width = ColumnWidth::proportional(1);
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
};
// Children side by side.
Block row(std::vector<RowCell> cells, qreal gap = 0);

struct Positioned
{
    Block block;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QPointF offset;                        // moved by this after alignment
    std::optional<qreal> width;            // the width the child is laid out in
};
// Children over one another in a box `height` high and `width` wide (the
// width given when none); later children are painted over earlier ones.
Block stack(std::vector<Positioned> children, qreal height, std::optional<qreal> width = std::nullopt,
            bool clip = false);

// Children at their natural widths, left to right, wrapped onto further runs.
Block wrap(std::vector<Block> children, qreal spacing, qreal runSpacing, Qt::Alignment alignment = Qt::AlignLeft);

// Painted at `opacity` times the opacity around it.
Block withOpacity(Block child, qreal opacity);

struct TableColumn
{
    ColumnWidth width = ColumnWidth::natural();
    // Where a cell's content sits when it is narrower or shorter than its
    // cell; texts align themselves by their TextStyle.
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
};

struct TableRow
{
    std::vector<Block> cells;      // one per column; a missing cell is empty
    std::optional<QColor> fill;
};

struct TableLines
{
    Line top;          // above the first row (the header, on every page)
    Line bottom;       // under the last row of the table
    Line sides;        // left and right edges
    Line horizontal;   // between rows
    Line vertical;     // between columns

    static TableLines grid(Line line) { return {line, line, line, line, line}; }
};

struct Table
{
    std::vector<TableColumn> columns;
    std::optional<TableRow> header;      // repeated on every page when repeatHeader
    std::vector<TableRow> rows;
    Edges cellPadding = Edges::all(4);
    TableLines lines;
    std::optional<Qt::Alignment> headerAlignment;   // header cells; the columns' when none
    bool repeatHeader = true;
    bool fillWidth = true;   // natural columns grow until the table spans the width
};
Block table(Table table);

// Cells of plain text in one style.
std::vector<Block> textCells(const QStringList &texts, const TextStyle &style);

} // namespace doc
