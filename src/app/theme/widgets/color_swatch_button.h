#pragma once

#include <QAbstractButton>
#include <QColor>

// A round 28 × 28 suggestion of the colour picker, named in its tooltip; its
// ring is 3 wide while it is the current colour and 1 wide otherwise.
class ColorSwatchButton : public QAbstractButton
{
    Q_OBJECT

public:
    ColorSwatchButton(const QString &name, const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);

    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    bool m_current = false;
};
