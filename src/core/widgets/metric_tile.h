#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

class QLabel;

// A figure card: a label (at most two lines) above its value (one line),
// with an optional icon to the left.
class MetricTile : public QWidget
{
    Q_OBJECT

public:
    MetricTile(const QString &label, const QString &value, const QIcon &icon = {}, int width = 220,
               QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const;
    QString label() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString m_labelText;
    QString m_valueText;
    QLabel *m_label;
    QLabel *m_value;
};
