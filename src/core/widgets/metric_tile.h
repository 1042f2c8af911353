#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

class QLabel;

// A figure card: a label (at most two lines) above its value (one line),
// with an optional icon to the left in `color` (the icon colour of the theme
// when none is given).
//
// Object names: "metricLabel", "metricValue", "metricIcon".
class MetricTile : public QWidget
{
    Q_OBJECT

public:
    MetricTile(const QString &label, const QString &value, const QIcon &icon = {}, const QColor &color = {},
               int width = 220, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const;
    QString label() const;
    // The colour the icon is drawn in.
    QColor iconColor() const;

    // The card's corner radius and its inset from the tile's edges.
    static constexpr qreal radius = 18;
    static constexpr int margin = 4;
    static constexpr int iconSize = 20;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();
    void paintIcon();

    QString m_labelText;
    QString m_valueText;
    QIcon m_icon;
    QColor m_color;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_label;
    QLabel *m_value;
};
