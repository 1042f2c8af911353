#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

// The application's own arc spinner: a faint full-circle track and a
// 4.4-radian arc with a sweep gradient from transparent tail to solid head,
// turning once every 900 ms while it is shown. Assistive technology hears
// "A carregar".
class OrbalendProgressIndicator : public QWidget
{
    Q_OBJECT

public:
    // Without a colour the brand's primary colour at construction is used;
    // without a stroke width, size × 0.11 within 2..5.
    explicit OrbalendProgressIndicator(double size, std::optional<double> strokeWidth = std::nullopt,
                                       std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);

    double indicatorSize() const { return m_size; }
    double strokeWidth() const { return m_strokeWidth; }
    QColor color() const { return m_color; }
    // The controller's value, 0..1.
    double value() const { return m_value; }
    bool isTurning() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double m_size;
    double m_strokeWidth;
    QColor m_color;
    double m_value = 0;
    QVariantAnimation m_controller;
};
