#include "doc/block_node.h"
#include "doc/column_widths.h"

namespace doc {

namespace {

class TableNode : public BlockNode
{
public:
    explicit TableNode(Table table) : m_table(std::move(table)) {}

    qreal naturalWidth(const Measure &measure) const override { return sum(columnWidths(measure, false)); }
    qreal minimumWidth(const Measure &measure) const override { return sum(columnWidths(measure, true)); }

    std::vector<Slice> slices(const Measure &measure, qreal width) const override
    {
        const std::vector<qreal> widths = resolve(measure, width);
        std::vector<Slice> pieces;
        std::shared_ptr<const Slice> header;
        if (m_table.header) {
            const Qt::Alignment alignment = m_table.headerAlignment.value_or(Qt::Alignment());
            Slice top{rowFragment(measure, *m_table.header, widths, true, false, alignment)};
            top.keepWithNext = true;
            if (m_table.repeatHeader)
                header = std::make_shared<const Slice>(top);
            pieces.push_back(std::move(top));
        }
        for (size_t r = 0; r < m_table.rows.size(); ++r) {
            const bool first = !m_table.header && r == 0;
            const bool last = r + 1 == m_table.rows.size();
            Slice line{rowFragment(measure, m_table.rows[r], widths, first, last, Qt::Alignment())};
            line.repeatHeader = header;
            pieces.push_back(std::move(line));
        }
        if (pieces.empty())
            pieces.push_back(Slice{emptyFragment(QSizeF(width, 0))});
        return pieces;
    }

private:
    static qreal sum(const std::vector<qreal> &values)
    {
        qreal total = 0;
        for (qreal value : values)
            total += value;
        return total;
    }

    template<typename Visit>
    void forEachCell(Visit visit) const
    {
        if (m_table.header) {
            for (size_t c = 0; c < m_table.header->cells.size() && c < m_table.columns.size(); ++c)
                visit(c, m_table.header->cells[c]);
        }
        for (const TableRow &line : m_table.rows) {
            for (size_t c = 0; c < line.cells.size() && c < m_table.columns.size(); ++c)
                visit(c, line.cells[c]);
        }
    }

    // Natural (or minimum) width of every column, inner space included;
    // fixed columns give their value.
    std::vector<qreal> columnWidths(const Measure &measure, bool minimum) const
    {
        std::vector<qreal> widths(m_table.columns.size(), 0);
        forEachCell([&](size_t c, const Block &cell) {
            if (cell && m_table.columns[c].width.kind == ColumnWidth::Kind::natural)
                widths[c] = std::max(widths[c], minimum ? cell->minimumWidth(measure) : cell->naturalWidth(measure));
        });
        for (size_t c = 0; c < widths.size(); ++c) {
            const ColumnWidth &kind = m_table.columns[c].width;
            widths[c] = kind.kind == ColumnWidth::Kind::fixed ? kind.value : widths[c] + m_table.cellPadding.horizontal();
        }
        return widths;
    }

    std::vector<qreal> resolve(const Measure &measure, qreal width) const
    {
        std::vector<ColumnWidth> kinds;
        for (const TableColumn &column : m_table.columns)
            kinds.push_back(column.width);
        return resolveColumnWidths(kinds, columnWidths(measure, false), columnWidths(measure, true), width,
                                   m_table.fillWidth);
    }

    FragmentPtr rowFragment(const Measure &measure, const TableRow &line, const std::vector<qreal> &widths,
                            bool firstRow, bool lastRow, Qt::Alignment override) const
    {
        const Edges &padding = m_table.cellPadding;
        std::vector<FragmentPtr> cells;
        qreal height = 0;
        for (size_t c = 0; c < widths.size(); ++c) {
            const Block cell = c < line.cells.size() ? line.cells[c] : Block();
            const qreal inner = std::max<qreal>(widths[c] - padding.horizontal(), 0);
            cells.push_back(cell ? cell->fragment(measure, inner) : emptyFragment(QSizeF(inner, 0)));
            height = std::max(height, cells.back()->size.height());
        }
        height += padding.vertical();
        auto painted = std::make_shared<Fragment>();
        std::vector<std::pair<QPointF, FragmentPtr>> placed;
        qreal x = 0;
        for (size_t c = 0; c < widths.size(); ++c) {
            const Qt::Alignment alignment = override ? override : m_table.columns[c].alignment;
            const QSizeF room(widths[c] - padding.horizontal(), height - padding.vertical());
            placed.emplace_back(QPointF(x + padding.left, padding.top) + alignedOffset(cells[c]->size, room, alignment),
                                cells[c]);
            painted->texts += cells[c]->texts.isEmpty() ? QStringList{QString()} : cells[c]->texts;
            x += widths[c];
        }
        painted->size = QSizeF(x, height);
        painted->paint = [placed = std::move(placed), widths, fill = line.fill, lines = m_table.lines, firstRow,
                          lastRow, size = painted->size](Canvas &canvas, QPointF at) {
            QPainter &painter = canvas.painter();
            if (fill)
                painter.fillRect(QRectF(at, size), *fill);
            for (const auto &[offset, piece] : placed)
                piece->paint(canvas, at + offset);
            const qreal right = at.x() + size.width();
            const qreal bottom = at.y() + size.height();
            // Every row draws the line above it when it opens the table,
            // so a repeated header row closes the top on every page.
            if (firstRow)
                strokeLine(painter, lines.top, at, QPointF(right, at.y()));
            strokeLine(painter, lastRow ? lines.bottom : lines.horizontal, QPointF(at.x(), bottom),
                       QPointF(right, bottom));
            strokeLine(painter, lines.sides, at, QPointF(at.x(), bottom));
            strokeLine(painter, lines.sides, QPointF(right, at.y()), QPointF(right, bottom));
            qreal x = at.x();
            for (size_t c = 0; c + 1 < widths.size(); ++c) {
                x += widths[c];
                strokeLine(painter, lines.vertical, QPointF(x, at.y()), QPointF(x, bottom));
            }
        };
        return painted;
    }

    Table m_table;
};

} // namespace

Block table(Table table)
{
    return std::make_shared<TableNode>(std::move(table));
}

} // namespace doc
