#pragma once

#include <QColor>
#include <QWidget>

// A rounded card with an optional hairline border and a soft layered shadow,
// the surface of the feedback and alert dialogs. The shadow is painted in the
// panel's own margins, so a layout placed on it keeps clear of it.
class RoundedPanel : public QWidget
{
    Q_OBJECT

public:
    explicit RoundedPanel(QWidget *parent = nullptr);

    void setFill(const QColor &fill);
    void setBorder(const QColor &color, qreal width);
    void setRadius(qreal radius);
    // Room around the card for its shadow, 0 for none.
    void setShadowExtent(int extent);
    int shadowExtent() const { return m_shadowExtent; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = Qt::white;
    QColor m_border = Qt::transparent;
    qreal m_borderWidth = 0;
    qreal m_radius = 18;
    int m_shadowExtent = 0;
};
