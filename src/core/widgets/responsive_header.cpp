/*
 * Switches a header between one row and two as its width crosses a breakpoint. The same three
 * objects are reused: place() empties the outer layout and refills it in the other direction,
 * while resizeEvent calls it only when the answer changes. heightForWidth predicts the result for
 * a width not yet applied, so it has to mirror the arrangement in place().
 */
#include "core/widgets/responsive_header.h"

#include "core/widgets/flow_layout.h"

#include <QBoxLayout>
#include <QResizeEvent>

ResponsiveHeader::ResponsiveHeader(QWidget *leading, QWidget *title, QList<QWidget *> actions, int breakpoint,
                                   Qt::Alignment verticalAlignment, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions)), m_breakpoint(breakpoint), m_verticalAlignment(verticalAlignment)
{
    m_header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    if (leading)
        headerRow->addWidget(leading, 0, verticalAlignment);
    if (title)
        headerRow->addWidget(title, 1, verticalAlignment);

    m_actionsBox = new QWidget(this);
    m_flow = new FlowLayout(m_actionsBox, 10, 10);
    for (QWidget *action : m_actions)
        m_flow->addWidget(action);

    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Starts as a row whatever the breakpoint; the first resize event corrects it.
    place(true);
}

void ResponsiveHeader::setBreakpoint(int breakpoint)
{
    m_breakpoint = breakpoint;
    place(headerActionsInRow(width(), m_breakpoint));
}

int ResponsiveHeader::heightForWidth(int width) const
{
    const int header = m_header->hasHeightForWidth() ? m_header->heightForWidth(width) : m_header->sizeHint().height();
    if (m_actions.isEmpty())
        return header;
    // With a breakpoint of 560, a header 40 high and actions 34 high, width 600 gives 40 and width
    // 400 gives 40 + 12 + 34 = 86. The 12 must match the vertical spacing set in place().
    if (headerActionsInRow(width, m_breakpoint))
        return qMax(header, m_actionsBox->sizeHint().height());
    return header + 12 + m_flow->heightForWidth(width);
}

void ResponsiveHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool inRow = headerActionsInRow(event->size().width(), m_breakpoint);
    if (inRow != m_inRow)
        place(inRow);
}

void ResponsiveHeader::place(bool inRow)
{
    m_inRow = inRow;
    // Deletes only the layout items; the widgets remain children of this header and are added
    // again below.
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0);
    m_actionsBox->setVisible(!m_actions.isEmpty());
    if (inRow) {
        m_layout->setDirection(QBoxLayout::LeftToRight);
        m_layout->setSpacing(10);
        m_layout->addWidget(m_header, 1, m_verticalAlignment);
        if (!m_actions.isEmpty())
            m_layout->addWidget(m_actionsBox, 0, m_verticalAlignment);
    } else {
        m_layout->setDirection(QBoxLayout::TopToBottom);
        m_layout->setSpacing(12);
        m_layout->addWidget(m_header);
        m_layout->addWidget(m_actionsBox);
    }
    updateGeometry();
    m_layout->activate();
}
