#pragma once

#include <QWidget>

class DialogService;
class QStackedLayout;

// The help card that floats over the bottom-right corner of the workspace:
// "Precisa de ajuda?" with a button that opens the help centre, folded by
// "Recolher" into a square handle that unfolds it again. It starts unfolded
// with every new page; nothing is stored.
//
// Object names: "help-bubble-card", "help-bubble-handle",
// "helpBubbleFoldButton", "helpBubbleOpenButton".
class HelpBubble : public QWidget
{
    Q_OBJECT

public:
    // `dialogs` must outlive the bubble.
    explicit HelpBubble(DialogService &dialogs, QWidget *parent = nullptr);

    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // The card's width in a window `windowWidth` wide: 300, or less where the
    // window leaves no 20 points on either side.
    static int cardWidthFor(int windowWidth);
    // Where the bubble of `size` stands in a page of `page` size: 20 from the
    // right and the bottom edge.
    static QRect placement(const QSize &page, const QSize &size);
    // Moves the bubble to its place in its parent and keeps it on top.
    void place();

signals:
    void helpCentreClosed();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openHelpCentre();
    void restyle();
    QWidget *makeCard();
    QWidget *makeHandle();

    DialogService &m_dialogs;
    bool m_expanded = true;
    QStackedLayout *m_stack;
    QWidget *m_card;
    QWidget *m_handle;
};
