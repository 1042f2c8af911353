#pragma once

#include <QMargins>
#include <QWidget>

class QPainter;

// The card that carries the forms of the sign-in and password pages: a
// continuous-corner card on a brand-tinted diagonal gradient, with a soft
// shadow and glow and a highlight along its top edge. The shadow spreads
// beyond the card, so the widget keeps some room (the bleed) around it; the
// card is the rest. The two blurred brand circles behind the card's corners
// reach further still: the page behind the card paints them
// (`paintBackdrop`), so that no widget edge cuts them off.
class AuthCard : public QWidget
{
    Q_OBJECT

public:
    // Takes `content` as a child, inside `padding`, with `bleed` of room
    // around the card for its shadow and glow.
    AuthCard(QWidget *content, QMargins padding, int bleed = 32, QWidget *parent = nullptr);
    // Without content yet: for content built as the card's child from the
    // start (setContent), which is then never moved between parents.
    AuthCard(QMargins padding, int bleed, QWidget *parent);
    // Takes `content` (built as a child of this card, or moved here) inside
    // the padding; once only.
    void setContent(QWidget *content);

    // How far the shadow and glow reach beyond the card.
    static int shadowReach();

    // The circles behind a card at `card`, in the painter's coordinates.
    static void paintBackdrop(QPainter &painter, const QRectF &card);
    // Begins blurring those circles on a worker thread, before the first
    // paint of a page on a device of `devicePixelRatio`.
    static void prepareBackdrop(double devicePixelRatio);

    QWidget *content() const { return m_content; }
    void setPadding(QMargins padding);
    void setBleed(int bleed);
    int bleed() const { return m_bleed; }
    // The card itself, in this widget's coordinates.
    QRectF cardRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateMargins();
    // The shadow under the card and the brand glow, by shape.
    struct Shadows;
    Shadows shadows() const;

    QWidget *m_content = nullptr;
    QMargins m_padding;
    int m_bleed;
    bool m_painted = false;
};
