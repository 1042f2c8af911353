#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

// The product's monogram "OB", the last resort of the logo: heavy type in the
// product blue, scaled down to fit its square.
class OrbalendMark : public QWidget
{
    Q_OBJECT

public:
    explicit OrbalendMark(double size, QWidget *parent = nullptr);

    static QColor markColor() { return QColor(0x00, 0x7A, 0xFF); }
    // Paints the monogram centred in `box`, never larger than its design size.
    static void paint(QPainter &painter, const QRectF &box);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_size;
};
