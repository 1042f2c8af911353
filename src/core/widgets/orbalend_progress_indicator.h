#pragma once

#include <QColor>
#include <QPalette>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

// The application's one spinner: a faint full-circle track and a 4.4-radian
// arc with a sweep gradient from transparent tail to solid head, turning once
// every 900 ms while it is shown. Assistive technology hears "A carregar".
//
// Without a colour of its own it paints in a role of its palette (the
// primary colour unless told otherwise) and so follows every palette change:
// light, dark and brand colours alike.
class OrbalendProgressIndicator : public QWidget
{
    Q_OBJECT

public:
    // Without a stroke width, size × 0.11 within 2..5.
    explicit OrbalendProgressIndicator(double size, std::optional<double> strokeWidth = std::nullopt,
                                       std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);

    // The palette role painted in when no colour was given.
    void setColorRole(QPalette::ColorRole role);
    // A colour of its own, or none to follow the palette again.
    void setColor(std::optional<QColor> color);

    double indicatorSize() const { return m_size; }
    double strokeWidth() const { return m_strokeWidth; }
    // The colour painted in now.
    QColor color() const;
    // The controller's value, 0..1.
    double value() const { return m_value; }
    bool isTurning() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    double m_size;
    double m_strokeWidth;
    std::optional<QColor> m_color;
    QPalette::ColorRole m_role = QPalette::Highlight;
    double m_value = 0;
    QVariantAnimation m_controller;
};
