#pragma once

#include <QList>
#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class FlowLayout;

// Whether a header's actions stay in its row at `width` (they move below the
// title on narrower widths).
inline bool headerActionsInRow(int width, int breakpoint)
{
    return width >= breakpoint;
}

// A header row (leading view, title) with actions that stand at its end on
// wide widths and wrap below it on narrow ones.
class ResponsiveHeader : public QWidget
{
    Q_OBJECT

public:
    ResponsiveHeader(QWidget *leading, QWidget *title, QList<QWidget *> actions, int breakpoint = 560,
                     Qt::Alignment verticalAlignment = Qt::AlignVCenter, QWidget *parent = nullptr);

    bool actionsInRow() const { return m_inRow; }
    void setBreakpoint(int breakpoint);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place(bool inRow);

    QWidget *m_header;
    QList<QWidget *> m_actions;
    QWidget *m_actionsBox;
    FlowLayout *m_flow;
    QBoxLayout *m_layout;
    int m_breakpoint;
    Qt::Alignment m_verticalAlignment;
    bool m_inRow = true;
};
