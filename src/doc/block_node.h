#pragma once

#include "doc/blocks.h"
#include "doc/measure.h"

#include <QPainter>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The engine's inside: how a block is measured and cut into pieces that a
// page holds whole. Only the engine's own files include this header.
namespace doc {

// A painter whose coordinates are points, on the writer's resolution.
class Canvas
{
public:
    explicit Canvas(QPainter &painter) : m_painter(painter) {}
    QPainter &painter() { return m_painter; }

private:
    QPainter &m_painter;
};

// A measured piece that is painted whole: its size, the texts it shows (for
// inspection) and how to paint it with its top left corner at a point.
struct Fragment
{
    QSizeF size;
    QStringList texts;
    std::function<void(Canvas &, QPointF)> paint;
};
using FragmentPtr = std::shared_ptr<const Fragment>;

// One piece of a block in reading order, as pagination sees it.
struct Slice
{
    Slice() = default;
    explicit Slice(FragmentPtr piece) : fragment(std::move(piece)) {}

    FragmentPtr fragment;
    qreal x = 0;                       // from the left of the width laid out in
    bool discardAtPageTop = false;     // spacing that would open a page is dropped
    bool keepWithNext = false;         // never the last piece on a page when a next one follows
    std::shared_ptr<const Slice> repeatHeader;   // painted first when this piece opens a page
    std::shared_ptr<const std::vector<Slice>> parts;   // a group's pieces, used when it exceeds a page
};

class BlockNode
{
public:
    virtual ~BlockNode() = default;

    // Width the block takes when nothing limits it.
    virtual qreal naturalWidth(const Measure &measure) const = 0;
    // Narrowest width without overflowing (the longest word of a text).
    virtual qreal minimumWidth(const Measure &measure) const { return naturalWidth(measure); }

    // The block laid out in `width`, as pieces pagination may separate.
    // The default is the block whole.
    virtual std::vector<Slice> slices(const Measure &measure, qreal width) const;
    // The block laid out in `width` as one piece. The default stacks the slices.
    virtual FragmentPtr fragment(const Measure &measure, qreal width) const;
};

// Slices one under another, as one fragment `width` wide.
FragmentPtr stackSlices(const std::vector<Slice> &slices, qreal width);

// Slices of the children of a column, each narrower child placed by `alignment`.
std::vector<Slice> columnSlices(const Measure &measure, const std::vector<Block> &children, qreal width,
                                Qt::Alignment alignment);

// A fragment that shows nothing.
FragmentPtr emptyFragment(QSizeF size);

// Where a box of `inner` size sits inside `outer` by `alignment`.
QPointF alignedOffset(QSizeF inner, QSizeF outer, Qt::Alignment alignment);

// Strokes `line` from `from` to `to` (no-op when invisible).
void strokeLine(QPainter &painter, const Line &line, QPointF from, QPointF to);

} // namespace doc
