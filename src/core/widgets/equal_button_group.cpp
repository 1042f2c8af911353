/*
 * Computes the cells of equally sized buttons in a plain function, layoutEqualButtons(), and
 * applies them to real widgets in EqualButtonGroup. The group has no QLayout: its size hints,
 * heightForWidth() and arrange() all go through the same function, so the size it asks for agrees
 * with where the buttons land. Changes to the buttons, font, style or direction lead to
 * updateGeometry() and a new arrange().
 */
#include "core/widgets/equal_button_group.h"

#include <QAbstractButton>
#include <QEvent>
#include <cmath>

EqualButtonsGeometry layoutEqualButtons(const QList<QSize> &naturalSizes, EqualButtonsConstraints constraints,
                                        ButtonRowAlignment alignment, Qt::LayoutDirection direction, int gap,
                                        int minimumHeight)
{
    EqualButtonsGeometry geometry;
    const int count = int(naturalSizes.size());
    const int maxWidth = constraints.maxWidth.value_or(std::numeric_limits<int>::max());

    if (count == 0) {
        geometry.size = QSize(constraints.minWidth, constraints.minHeight);
        return geometry;
    }

    int width = 0;
    for (const QSize &size : naturalSizes)
        width = qMax(width, size.width());
    width = qMin(width, maxWidth);
    int height = minimumHeight;
    for (const QSize &size : naturalSizes)
        height = qMax(height, size.height());

    // n columns need n*width + (n-1)*gap, which gives n <= (maxWidth+gap)/(width+gap). With width
    // 100, gap 12 and maxWidth 300 that is 312/112 = 2, so three buttons take two rows. Without a
    // maximum the division is skipped, since adding the gap to the largest int would overflow.
    int columns = count;
    if (constraints.maxWidth)
        columns = qBound(1, (maxWidth + gap) / qMax(1, width + gap), count);
    const int rows = (count + columns - 1) / columns;

    // The upper bound is raised to minWidth when the maximum is smaller, because qBound() needs an
    // ordered range; the minimum wins.
    const int ownWidth = qBound(constraints.minWidth, columns * width + (columns - 1) * gap, qMax(maxWidth, constraints.minWidth));
    const int ownHeight = qMax(constraints.minHeight, rows * height + (rows - 1) * gap);

    geometry.buttonSize = QSize(width, height);
    geometry.columns = columns;
    geometry.rows = rows;
    geometry.size = QSize(ownWidth, ownHeight);

    for (int index = 0; index < count; ++index) {
        const int column = index % columns;
        const int row = index / columns;
        // The last row may be short: three buttons in two columns leave 3 - 2*1 = 1 there, and its
        // free width is shared by that one button.
        const int inRow = qMin(columns, count - columns * row);
        const double free = qMax(0, ownWidth - inRow * width - (inRow - 1) * gap);
        double lead = 0;
        double extra = 0;
        switch (alignment) {
        case ButtonRowAlignment::Start:
            break;
        case ButtonRowAlignment::End:
            lead = free;
            break;
        case ButtonRowAlignment::Center:
            lead = free / 2;
            break;
        case ButtonRowAlignment::SpaceBetween:
            extra = inRow < 2 ? 0 : free / (inRow - 1);
            break;
        case ButtonRowAlignment::SpaceAround:
            // With 60 free and three buttons, SpaceAround puts 10 at each end and 20 more between
            // neighbours, while SpaceEvenly puts 15 in all four places.
            lead = free / inRow / 2;
            extra = free / inRow;
            break;
        case ButtonRowAlignment::SpaceEvenly:
            lead = free / (inRow + 1);
            extra = lead;
            break;
        }
        const double x = lead + column * (width + gap + extra);
        // Each position is rounded from its exact value, so rounding errors do not add up along
        // the row.
        int left = int(std::lround(x));
        // Mirrors the cell within the group: at a group width of 300, a 100 wide button at 0 moves
        // to 200.
        if (direction == Qt::RightToLeft)
            left = ownWidth - left - width;
        geometry.cells.append(QRect(left, row * (height + gap), width, height));
    }
    return geometry;
}

EqualButtonGroup::EqualButtonGroup(ButtonRowAlignment alignment, QWidget *parent)
    : QWidget(parent), m_alignment(alignment)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void EqualButtonGroup::addButton(QAbstractButton *button)
{
    button->setParent(this);
    m_buttons.append(button);
    // Changing the parent hides a widget, and a hidden button would get no cell.
    button->show();
    updateGeometry();
    arrange();
}

void EqualButtonGroup::setAlignment(ButtonRowAlignment alignment)
{
    m_alignment = alignment;
    arrange();
}

QList<QSize> EqualButtonGroup::naturalSizes() const
{
    QList<QSize> sizes;
    for (const QAbstractButton *button : m_buttons) {
        // isHidden() and not isVisible(): buttons must count even while the group itself is not on
        // screen yet.
        if (!button->isHidden())
            sizes.append(button->sizeHint());
    }
    return sizes;
}

EqualButtonsGeometry EqualButtonGroup::geometryFor(int width) const
{
    // Equal minimum and maximum make the group exactly this wide, so the alignment has the real
    // free width to spread.
    return layoutEqualButtons(naturalSizes(), {width, width, 0}, m_alignment, layoutDirection());
}

QSize EqualButtonGroup::sizeHint() const
{
    return layoutEqualButtons(naturalSizes(), {}, m_alignment, layoutDirection()).size;
}

QSize EqualButtonGroup::minimumSizeHint() const
{
    const EqualButtonsGeometry geometry = layoutEqualButtons(naturalSizes(), {}, m_alignment, layoutDirection());
    // One button is the least the group accepts; narrower than a full row, it wraps and
    // heightForWidth() reports the extra rows.
    return QSize(geometry.buttonSize.width(), geometry.buttonSize.height());
}

int EqualButtonGroup::heightForWidth(int width) const
{
    return geometryFor(width).size.height();
}

void EqualButtonGroup::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

bool EqualButtonGroup::event(QEvent *event)
{
    // Without a QLayout, a child whose size hint or visibility changes reaches the group as a
    // LayoutRequest.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LayoutRequest
        || event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        arrange();
    }
    return QWidget::event(event);
}

void EqualButtonGroup::arrange()
{
    const EqualButtonsGeometry geometry = geometryFor(width());
    // Counts visible buttons only, with the same test and order as naturalSizes(), so that cell
    // numbers match the computed cells.
    int cell = 0;
    for (QAbstractButton *button : m_buttons) {
        if (button->isHidden())
            continue;
        // Every button takes the common width and height, whatever its own.
        button->setGeometry(geometry.cells.value(cell++));
    }
}
