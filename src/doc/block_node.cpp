/*
 * Supplies the default halves of a block's layout and the helpers that place and join measured
 * pieces. Layout yields slices that a page can hold whole, and stackSlices() turns them back into
 * one fragment where a caller needs the block undivided. The stacked fragment holds its pieces by
 * shared pointer, so they live as long as the closure that paints them.
 */
#include "doc/block_node.h"

#include <map>

namespace doc {

// This default and fragment() call each other, so a subclass must override at least one of them;
// with neither, the calls would recurse without end.
std::vector<Slice> BlockNode::slices(const Measure &measure, qreal width) const
{
    return {Slice{fragment(measure, width)}};
}

FragmentPtr BlockNode::fragment(const Measure &measure, qreal width) const
{
    return stackSlices(slices(measure, width), width);
}

FragmentPtr stackSlices(const std::vector<Slice> &slices, qreal width)
{
    // A lone unshifted slice is passed on as it is, so the result can be narrower than `width`.
    if (slices.size() == 1 && slices.front().x == 0)
        return slices.front().fragment;
    auto stacked = std::make_shared<Fragment>();
    std::vector<std::pair<QPointF, FragmentPtr>> placed;
    qreal y = 0;
    qreal widest = 0;
    for (const Slice &slice : slices) {
        placed.emplace_back(QPointF(slice.x, y), slice.fragment);
        y += slice.fragment->size.height();
        widest = std::max(widest, slice.x + slice.fragment->size.width());
        stacked->texts += slice.fragment->texts;
    }
    // Grows past `width` when a piece sticks out: in width 100, a piece 90 wide at x 30 gives 120.
    stacked->size = QSizeF(std::max(width, widest), y);
    stacked->paint = [placed = std::move(placed)](Canvas &canvas, QPointF at) {
        for (const auto &[offset, piece] : placed)
            piece->paint(canvas, at + offset);
    };
    return stacked;
}

std::vector<Slice> columnSlices(const Measure &measure, const std::vector<Block> &children, qreal width,
                                Qt::Alignment alignment)
{
    std::vector<Slice> all;
    // A repeated table header moves with its rows.
    std::map<const Slice *, std::shared_ptr<const Slice>> movedHeaders;
    for (const Block &child : children) {
        if (!child)
            continue;
        for (Slice slice : child->slices(measure, width)) {
            const qreal spare = width - slice.x - slice.fragment->size.width();
            qreal shift = 0;
            if (spare > 0 && (alignment & Qt::AlignHCenter))
                shift = spare / 2;
            else if (spare > 0 && (alignment & Qt::AlignRight))
                shift = spare;
            slice.x += shift;
            if (shift != 0 && slice.repeatHeader) {
                // Keyed by the original header, so slices of a child that shared one header still
                // share one moved copy.
                std::shared_ptr<const Slice> &moved = movedHeaders[slice.repeatHeader.get()];
                if (!moved) {
                    Slice header = *slice.repeatHeader;
                    header.x += shift;
                    moved = std::make_shared<const Slice>(std::move(header));
                }
                slice.repeatHeader = moved;
            }
            all.push_back(std::move(slice));
        }
    }
    return all;
}

FragmentPtr emptyFragment(QSizeF size)
{
    auto empty = std::make_shared<Fragment>();
    empty->size = size;
    empty->paint = [](Canvas &, QPointF) {};
    return empty;
}

// The offset is negative when `inner` is the larger: 120 in 100 gives x -10 centred and -20 at the
// right.
QPointF alignedOffset(QSizeF inner, QSizeF outer, Qt::Alignment alignment)
{
    const qreal spareX = outer.width() - inner.width();
    const qreal spareY = outer.height() - inner.height();
    qreal x = 0;
    qreal y = 0;
    if (alignment & Qt::AlignHCenter)
        x = spareX / 2;
    else if (alignment & Qt::AlignRight)
        x = spareX;
    if (alignment & Qt::AlignVCenter)
        y = spareY / 2;
    else if (alignment & Qt::AlignBottom)
        y = spareY;
    return {x, y};
}

void strokeLine(QPainter &painter, const Line &line, QPointF from, QPointF to)
{
    if (!line.visible())
        return;
    painter.save();
    QPen pen(line.color, line.width);
    // Flat caps end the stroke exactly at `from` and `to`; square or round ones would run half the
    // pen width past them.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(from, to);
    painter.restore();
}

} // namespace doc
