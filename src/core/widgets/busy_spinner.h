#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

// An indeterminate circular spinner: a rotating arc with a fading tail. It
// turns only while visible, so a hidden spinner costs no timer.
class BusySpinner : public QWidget
{
    Q_OBJECT

public:
    explicit BusySpinner(int diameter, qreal stroke, QWidget *parent = nullptr);

    // An invalid colour (the default) paints in the palette's highlight.
    void setColor(const QColor &color);
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    qreal m_stroke;
    QColor m_color;
    QVariantAnimation m_turn;
};
