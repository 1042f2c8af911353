#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <optional>

class QAbstractButton;

// How the free width of a row of equal buttons is spread.
enum class ButtonRowAlignment { Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly };

// Where every button of an equal-width group goes. All buttons take the size
// of the largest one (at least `minimumHeight` high) and flow into as many
// equal columns as fit.
struct EqualButtonsGeometry
{
    QSize buttonSize;
    int columns = 0;
    int rows = 0;
    QSize size;         // the group's own size
    QList<QRect> cells; // one per button, in button order
};

struct EqualButtonsConstraints
{
    std::optional<int> maxWidth; // none: unbounded
    int minWidth = 0;            // a parent that stretches the group forces this
    int minHeight = 0;
};

// `naturalSizes` are the buttons' preferred sizes; a button's height is taken
// as it is at any width.
EqualButtonsGeometry layoutEqualButtons(const QList<QSize> &naturalSizes, EqualButtonsConstraints constraints,
                                        ButtonRowAlignment alignment,
                                        Qt::LayoutDirection direction = Qt::LeftToRight, int gap = 12,
                                        int minimumHeight = 48);

// Dialog actions, paging buttons and import actions: buttons of one width
// that stand side by side while they fit and wrap into equal columns when
// they do not. Every button is given exactly the common width and height.
class EqualButtonGroup : public QWidget
{
    Q_OBJECT

public:
    explicit EqualButtonGroup(ButtonRowAlignment alignment = ButtonRowAlignment::Start, QWidget *parent = nullptr);

    // Takes the button as a child.
    void addButton(QAbstractButton *button);
    QList<QAbstractButton *> buttons() const { return m_buttons; }

    void setAlignment(ButtonRowAlignment alignment);
    ButtonRowAlignment alignment() const { return m_alignment; }

    // The geometry for a group `width` wide.
    EqualButtonsGeometry geometryFor(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    QList<QSize> naturalSizes() const;
    void arrange();

    QList<QAbstractButton *> m_buttons;
    ButtonRowAlignment m_alignment;
};
