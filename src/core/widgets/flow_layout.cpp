/*
 * Lays items out in wrapping rows and reports the height this takes at a given width.
 * heightForWidth() and setGeometry() share arrange(), the first as a dry run and the second moving
 * the items, so the measured and the applied rows agree. The layout owns its items until takeAt()
 * hands one out.
 */
#include "core/widgets/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), m_horizontalSpacing(horizontalSpacing), m_verticalSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // Relies on takeAt() returning null once the list is empty. Deleting a widget's layout item
    // leaves the widget itself alive.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // Null for an index out of range, which is how callers that walk a layout find its end.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

// The widest and the tallest single item set the minimum, since rows can wrap down to one item
// each.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One row: the natural width; the height follows from heightForWidth.
    int width = 0;
    int height = 0;
    int visible = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = qMax(height, hint.height());
        ++visible;
    }
    // Three visible items 40 wide with a spacing of 10 give 120 + 20 = 140; without visible items
    // the spacing is 0, not negative.
    width += qMax(0, visible - 1) * m_horizontalSpacing;
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const bool rightToLeft = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the row is cut to the row's width, and stays at least 1 wide when the
        // margins use up the area.
        const QSize hint = item->sizeHint().boundedTo(QSize(qMax(area.width(), 1), QWIDGETSIZE_MAX));
        // In an area 100 wide with spacing 10, items 40 wide start at 0 and 50, and the third, at
        // 100, wraps. The test on x keeps a too-wide first item from leaving an empty row above
        // it.
        if (x > 0 && x + hint.width() > area.width()) {
            x = 0;
            y += rowHeight + m_verticalSpacing;
            rowHeight = 0;
        }
        if (apply) {
            // QRect::right() is one short of the true edge, hence the + 1.
            const int left = rightToLeft ? area.right() + 1 - x - hint.width() : area.x() + x;
            item->setGeometry(QRect(QPoint(left, y), hint));
        }
        x += hint.width() + m_horizontalSpacing;
        rowHeight = qMax(rowHeight, hint.height());
    }
    // y started below the top margin, so the top margin is already counted here.
    return y + rowHeight - rect.y() + margins.bottom();
}
