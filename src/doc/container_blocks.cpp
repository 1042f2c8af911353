/*
 * Lays out nested blocks by asking each child for its widths, then for fragments or slices, and
 * placing the results at offsets. Columns and wraps override slices(), so pagination can separate
 * their pieces; boxes, rows and stacks override fragment(), and the base class then hands each out
 * as a single slice. Measuring happens entirely during layout: the paint closures carry finished
 * fragments and offsets by value and need neither the node nor the Measure. The factory functions
 * at the end are the way to these classes, which are local to the file.
 */
#include "doc/block_node.h"
#include "doc/column_widths.h"

#include <QPainterPath>

// Blocks that arrange other blocks: columns, keep-together groups, boxes,
// rows, stacks and wraps.
namespace doc {

namespace {

// Null children are skipped here as in columnSlices(), so a column may hold them; a result of 0
// means no child had a width.
qreal widestOf(const Measure &measure, const std::vector<Block> &children, bool minimum)
{
    qreal widest = 0;
    for (const Block &child : children) {
        if (child)
            widest = std::max(widest, minimum ? child->minimumWidth(measure) : child->naturalWidth(measure));
    }
    return widest;
}

// Serves both column() and keepTogether(); `together` only changes how the pieces are handed to
// pagination, not where they sit.
class ColumnNode : public BlockNode
{
public:
    ColumnNode(std::vector<Block> children, Qt::Alignment alignment, bool together)
        : m_children(std::move(children)), m_alignment(alignment), m_together(together)
    {
    }

    qreal naturalWidth(const Measure &measure) const override { return widestOf(measure, m_children, false); }
    qreal minimumWidth(const Measure &measure) const override { return widestOf(measure, m_children, true); }

    std::vector<Slice> slices(const Measure &measure, qreal width) const override
    {
        std::vector<Slice> pieces = columnSlices(measure, m_children, width, m_alignment);
        // With a single piece there is nothing to hold together, and returning it as it is keeps
        // its own flags, repeated header and parts.
        if (!m_together || pieces.size() <= 1)
            return pieces;
        // The group must be stacked before the pieces are moved into `parts`. Both describe the
        // same content: the stacked fragment is for a page that can hold it whole, while the parts
        // keep each piece's page-break flags for when it must be split.
        Slice group{stackSlices(pieces, width)};
        group.parts = std::make_shared<const std::vector<Slice>>(std::move(pieces));
        return {group};
    }

private:
    std::vector<Block> m_children;
    Qt::Alignment m_alignment;
    bool m_together;
};

// The child must not be null, since each method calls it without a test. The border takes no room
// in the layout: only the padding separates the child from the edge, so a border wider than the
// padding lies under the child.
class BoxNode : public BlockNode
{
public:
    BoxNode(Block child, BoxStyle style) : m_child(std::move(child)), m_style(std::move(style)) {}

    qreal naturalWidth(const Measure &measure) const override
    {
        return m_child->naturalWidth(measure) + m_style.padding.horizontal();
    }
    qreal minimumWidth(const Measure &measure) const override
    {
        return m_child->minimumWidth(measure) + m_style.padding.horizontal();
    }

    FragmentPtr fragment(const Measure &measure, qreal width) const override
    {
        // A child 80 wide with padding 10 on each side has a natural width of 100. In 300 a
        // shrinking box becomes 100 wide and its child gets 80; in 60 the box stays at 60 and the
        // child gets 40.
        const qreal outerWidth = m_style.shrinkToContent ? std::min(width, naturalWidth(measure)) : width;
        // Padding wider than the box leaves the child a width of 0 rather than a negative one.
        const qreal innerWidth = std::max<qreal>(outerWidth - m_style.padding.horizontal(), 0);
        const FragmentPtr inner = m_child->fragment(measure, innerWidth);
        auto framed = std::make_shared<Fragment>();
        framed->size = QSizeF(outerWidth, inner->size.height() + m_style.padding.vertical());
        framed->texts = inner->texts;
        // The style and size are copied into the closure because the fragment may outlive this
        // node.
        framed->paint = [inner, style = m_style, size = framed->size](Canvas &canvas, QPointF at) {
            QPainter &painter = canvas.painter();
            if (style.fill || style.border.visible()) {
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                // The border lies inside the box's edge.
                const qreal inset = style.border.visible() ? style.border.width / 2 : 0;
                const QRectF edge = QRectF(at, size).adjusted(inset, inset, -inset, -inset);
                painter.setBrush(style.fill ? QBrush(*style.fill) : QBrush(Qt::NoBrush));
                painter.setPen(style.border.visible() ? QPen(style.border.color, style.border.width) : QPen(Qt::NoPen));
                if (style.radius > 0)
                    painter.drawRoundedRect(edge, style.radius, style.radius);
                else
                    painter.drawRect(edge);
                painter.restore();
            }
            // Painted after the frame, so that the fill does not cover the child; the painter has
            // been restored, so the frame's pen and brush do not reach it.
            inner->paint(canvas, at + QPointF(style.padding.left, style.padding.top));
        };
        return framed;
    }

private:
    Block m_child;
    BoxStyle m_style;
};

// Resolves the cell widths first, because a cell's height depends on the width it is laid out in,
// and aligns the pieces only once the tallest is known. Cells must hold a block; a null one is not
// skipped as in a column.
class RowNode : public BlockNode
{
public:
    RowNode(std::vector<RowCell> cells, qreal gap) : m_cells(std::move(cells)), m_gap(gap) {}

    qreal naturalWidth(const Measure &measure) const override { return total(measure, false); }
    qreal minimumWidth(const Measure &measure) const override { return total(measure, true); }

    FragmentPtr fragment(const Measure &measure, qreal width) const override
    {
        std::vector<ColumnWidth> kinds;
        std::vector<qreal> natural;
        std::vector<qreal> minimum;
        for (const RowCell &cell : m_cells) {
            kinds.push_back(cell.width);
            // Only natural cells are measured, as resolveColumnWidths() reads these values for no
            // other kind; the zeros keep the indexes in step.
            natural.push_back(cell.width.kind == ColumnWidth::Kind::natural ? cell.block->naturalWidth(measure) : 0);
            minimum.push_back(cell.width.kind == ColumnWidth::Kind::natural ? cell.block->minimumWidth(measure) : 0);
        }
        // The empty case is kept apart because size() is unsigned and 0 - 1 would wrap to a huge
        // number of gaps.
        const qreal gaps = m_cells.empty() ? 0 : m_gap * qreal(m_cells.size() - 1);
        // Gaps come off before the widths are shared out: in width 210 with gap 10, proportional
        // cells of 1 and 3 share 200 as 50 and 150, placed at 0 and 60. Without `fill`, a row of
        // fixed and natural cells may leave room at its right.
        const std::vector<qreal> widths = resolveColumnWidths(kinds, natural, minimum, width - gaps, false);
        std::vector<FragmentPtr> pieces;
        qreal height = 0;
        for (size_t i = 0; i < m_cells.size(); ++i) {
            pieces.push_back(m_cells[i].block->fragment(measure, widths[i]));
            height = std::max(height, pieces.back()->size.height());
        }
        auto joined = std::make_shared<Fragment>();
        std::vector<std::pair<QPointF, FragmentPtr>> placed;
        qreal x = 0;
        for (size_t i = 0; i < m_cells.size(); ++i) {
            const QSizeF cellSize(widths[i], height);
            // Each piece is aligned within its own column and the full row height, so a short cell
            // can sit at the middle or bottom beside a tall one.
            placed.emplace_back(QPointF(x, 0) + alignedOffset(pieces[i]->size, cellSize, m_cells[i].alignment),
                                pieces[i]);
            joined->texts += pieces[i]->texts;
            x += widths[i] + m_gap;
        }
        // The loop adds a gap after the last cell too, which is taken off here. Fixed cells do not
        // shrink, so the row can end up wider than `width`.
        joined->size = QSizeF(std::max(width, x - m_gap), height);
        joined->paint = [placed = std::move(placed)](Canvas &canvas, QPointF at) {
            for (const auto &[offset, piece] : placed)
                piece->paint(canvas, at + offset);
        };
        return joined;
    }

private:
    // A proportional cell has no width of its own until the row is laid out, so it counts here
    // with the width its content asks for.
    qreal total(const Measure &measure, bool minimum) const
    {
        qreal sum = m_cells.empty() ? 0 : m_gap * qreal(m_cells.size() - 1);
        for (const RowCell &cell : m_cells) {
            if (cell.width.kind == ColumnWidth::Kind::fixed)
                sum += cell.width.value;
            else
                sum += minimum ? cell.block->minimumWidth(measure) : cell.block->naturalWidth(measure);
        }
        return sum;
    }

    std::vector<RowCell> m_cells;
    qreal m_gap;
};

// The height is fixed by the caller, so a taller child overflows rather than stretching the stack.
// minimumWidth() is not overridden and thus equals the natural width.
class StackNode : public BlockNode
{
public:
    StackNode(std::vector<Positioned> children, qreal height, std::optional<qreal> width, bool clip)
        : m_children(std::move(children)), m_height(height), m_width(width), m_clip(clip)
    {
    }

    qreal naturalWidth(const Measure &measure) const override
    {
        if (m_width)
            return *m_width;
        qreal widest = 0;
        // Offsets are left out, so a child moved sideways can reach past this width.
        for (const Positioned &child : m_children)
            widest = std::max(widest, child.width.value_or(child.block->naturalWidth(measure)));
        return widest;
    }

    FragmentPtr fragment(const Measure &measure, qreal width) const override
    {
        // A width of the stack's own wins over the one offered, even when it is larger.
        const QSizeF size(m_width.value_or(width), m_height);
        std::vector<std::pair<QPointF, FragmentPtr>> placed;
        auto layered = std::make_shared<Fragment>();
        for (const Positioned &child : m_children) {
            // A child without its own width is laid out in the whole stack, so a block that fills
            // its width leaves horizontal alignment nothing to move.
            const FragmentPtr piece = child.block->fragment(measure, child.width.value_or(size.width()));
            placed.emplace_back(alignedOffset(piece->size, size, child.alignment) + child.offset, piece);
            layered->texts += piece->texts;
        }
        layered->size = size;
        layered->paint = [placed = std::move(placed), size, clip = m_clip](Canvas &canvas, QPointF at) {
            QPainter &painter = canvas.painter();
            painter.save();
            if (clip)
                painter.setClipRect(QRectF(at, size), Qt::IntersectClip);
            for (const auto &[offset, piece] : placed)
                piece->paint(canvas, at + offset);
            painter.restore();
        };
        return layered;
    }

private:
    std::vector<Positioned> m_children;
    qreal m_height;
    std::optional<qreal> m_width;
    bool m_clip;
};

// Fills runs from left to right and turns each run into one slice, so a page break can fall
// between runs but not inside one. Children must not be null.
class WrapNode : public BlockNode
{
public:
    WrapNode(std::vector<Block> children, qreal spacing, qreal runSpacing, Qt::Alignment alignment)
        : m_children(std::move(children)), m_spacing(spacing), m_runSpacing(runSpacing), m_alignment(alignment)
    {
    }

    qreal naturalWidth(const Measure &measure) const override
    {
        qreal sum = m_children.empty() ? 0 : m_spacing * qreal(m_children.size() - 1);
        for (const Block &child : m_children)
            sum += child->naturalWidth(measure);
        return sum;
    }
    qreal minimumWidth(const Measure &measure) const override { return widestOf(measure, m_children, true); }

    std::vector<Slice> slices(const Measure &measure, qreal width) const override
    {
        std::vector<std::vector<FragmentPtr>> runs(1);
        qreal used = 0;
        for (const Block &child : m_children) {
            // A child wider than the wrap is laid out again within `width` instead of at its
            // natural width.
            FragmentPtr piece = child->fragment(measure, std::min(child->naturalWidth(measure), width));
            const qreal needed = runs.back().empty() ? piece->size.width() : used + m_spacing + piece->size.width();
            // In width 100 with spacing 10, pieces of 40, 40 and 30 need 40, then 90, then 130, so
            // the third opens a new run with 30 used. The test for an empty run lets an oversized
            // piece stay in the run it opens, without leaving a blank one before it.
            if (!runs.back().empty() && needed > width) {
                runs.emplace_back();
                used = piece->size.width();
            } else {
                used = needed;
            }
            runs.back().push_back(std::move(piece));
        }
        std::vector<Slice> pieces;
        for (size_t r = 0; r < runs.size(); ++r) {
            // Only a wrap without children has an empty run; skipping it also keeps size() - 1
            // below from wrapping around.
            if (runs[r].empty())
                continue;
            qreal runWidth = m_spacing * qreal(runs[r].size() - 1);
            qreal runHeight = 0;
            for (const FragmentPtr &piece : runs[r]) {
                runWidth += piece->size.width();
                runHeight = std::max(runHeight, piece->size.height());
            }
            // The spacing belongs to the run above it, as part of its height, so it stays with
            // that run at a page break; the last run has none.
            const qreal gapBelow = r + 1 < runs.size() ? m_runSpacing : 0;
            auto run = std::make_shared<Fragment>();
            run->size = QSizeF(width, runHeight + gapBelow);
            std::vector<std::pair<QPointF, FragmentPtr>> placed;
            // Only the horizontal part is wanted, hence the zero heights. Pieces in a run share
            // its top edge, whatever their heights.
            qreal x = alignedOffset(QSizeF(runWidth, 0), QSizeF(width, 0), m_alignment).x();
            for (const FragmentPtr &piece : runs[r]) {
                placed.emplace_back(QPointF(x, 0), piece);
                run->texts += piece->texts;
                x += piece->size.width() + m_spacing;
            }
            run->paint = [placed = std::move(placed)](Canvas &canvas, QPointF at) {
                for (const auto &[offset, piece] : placed)
                    piece->paint(canvas, at + offset);
            };
            pieces.push_back(Slice{std::move(run)});
        }
        // A wrap without children still yields one slice, of zero height, so callers get at least
        // one piece.
        if (pieces.empty())
            pieces.push_back(Slice{emptyFragment(QSizeF(width, 0))});
        return pieces;
    }

private:
    std::vector<Block> m_children;
    qreal m_spacing;
    qreal m_runSpacing;
    Qt::Alignment m_alignment;
};

} // namespace

Block column(std::vector<Block> children, Qt::Alignment alignment)
{
    return std::make_shared<ColumnNode>(std::move(children), alignment, false);
}

// The children are laid out as in column(); the flag makes two or more pieces come back as one
// group slice.
Block keepTogether(std::vector<Block> children, Qt::Alignment alignment)
{
    return std::make_shared<ColumnNode>(std::move(children), alignment, true);
}

Block box(Block child, const BoxStyle &style)
{
    return std::make_shared<BoxNode>(std::move(child), style);
}

Block row(std::vector<RowCell> cells, qreal gap)
{
    return std::make_shared<RowNode>(std::move(cells), gap);
}

Block stack(std::vector<Positioned> children, qreal height, std::optional<qreal> width, bool clip)
{
    return std::make_shared<StackNode>(std::move(children), height, width, clip);
}

Block wrap(std::vector<Block> children, qreal spacing, qreal runSpacing, Qt::Alignment alignment)
{
    return std::make_shared<WrapNode>(std::move(children), spacing, runSpacing, alignment);
}

} // namespace doc
