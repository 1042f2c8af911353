#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;
class QVBoxLayout;

// The label of a floating-label field: a plain-text label that draws its text
// cut with an ellipsis when the room is short, so that text() stays whole.
class FloatingLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// An input (a line edit or a combo box) with its label inside the box: the
// label rests where the text would start and floats up, smaller and in the
// brand colour, onto the box's top edge while the input has the focus or a
// value, or always when the input shows a hint.
class FloatingLabelField : public QWidget
{
    Q_OBJECT

public:
    // Takes `input` as a child. `alwaysFloats`: the label stays up (the input
    // shows a hint under it).
    FloatingLabelField(const QString &label, QWidget *input, bool alwaysFloats, QWidget *parent = nullptr);

    FloatingLabel *label() const { return m_label; }
    QWidget *input() const { return m_input; }
    // Whether the label is up (or going up).
    bool isFloating() const { return m_floating; }
    // 0 resting .. 1 floated, as shown now.
    qreal progress() const { return m_progress; }

    // The design sizes of the label: the body text at rest, weight 500 when floated.
    static constexpr qreal restingPixels = 14;

    // How long the label takes to float or settle.
    static constexpr int animationMilliseconds = 150;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool inputHasValue() const;
    void refresh(bool animate);
    void applyFonts();
    void placeLabel();
    qreal restingLeft() const;
    qreal restingRight() const;

    QWidget *m_input;
    FloatingLabel *m_label;
    QVBoxLayout *m_layout;
    QVariantAnimation *m_animation;
    bool m_alwaysFloats;
    bool m_floating = false;
    qreal m_progress = 0;
    qreal m_restingLeft = 15;
};
