#pragma once

#include <QColor>
#include <QWidget>

// A coloured status label: bold text in the colour on a 10 % tint of it.
class StatusPill : public QWidget
{
    Q_OBJECT

public:
    StatusPill(const QString &label, const QColor &color, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setColor(const QColor &color);
    QString label() const { return m_label; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    QColor m_color;
};
