#include "app/theme/shadow_painter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

// Soft shadows are kept once painted; what is kept must belong to the shape,
// blur and colour asked for.
class ShadowPainterTest : public QObject
{
    Q_OBJECT

private slots:
    void repaintGivesTheSamePixels();
    void keptShadowsBelongToTheirShape_data();
    void keptShadowsBelongToTheirShape();
    void wideBlurFadesOutAndStaysCentred();
};

namespace {

QImage painted(const QPainterPath &shape, const ShadowLayers &layers)
{
    QImage image(420, 320, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ShadowPainter::paint(painter, shape, layers);
    return image;
}

QPainterPath roundedCard(double radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(110, 90, 200, 140), radius, radius);
    return path;
}

} // namespace

void ShadowPainterTest::repaintGivesTheSamePixels()
{
    const ShadowLayers layers{{QPointF(0, 18), 40, QColor(0, 0, 0, 30)}, {QPointF(0, 2), 6, QColor(0, 0, 0, 15)}};
    const QImage first = painted(roundedCard(16), layers);
    const QImage second = painted(roundedCard(16), layers);
    QCOMPARE(second, first);
    // Moved elsewhere, the same shadow is the same image moved.
    const QImage shifted = painted(roundedCard(16).translated(-20, -10), layers);
    QCOMPARE(shifted.pixel(150, 170), first.pixel(170, 180));
}

void ShadowPainterTest::keptShadowsBelongToTheirShape_data()
{
    QTest::addColumn<QPainterPath>("first");
    QTest::addColumn<QPainterPath>("second");
    QTest::addColumn<QColor>("secondColor");
    const QColor black(0, 0, 0, 120);
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(110, 90, 200, 140));
    QTest::newRow("another corner radius") << roundedCard(4) << roundedCard(60) << black;
    QTest::newRow("an ellipse of the same size") << roundedCard(30) << ellipse << black;
    QTest::newRow("another colour") << roundedCard(16) << roundedCard(16) << QColor(200, 0, 0, 120);
}

void ShadowPainterTest::keptShadowsBelongToTheirShape()
{
    QFETCH(QPainterPath, first);
    QFETCH(QPainterPath, second);
    QFETCH(QColor, secondColor);
    const QColor black(0, 0, 0, 120);
    const QImage a = painted(first, {{QPointF(0, 0), 12, black}});
    const QImage b = painted(second, {{QPointF(0, 0), 12, secondColor}});
    // What was kept for the first shape is not handed out for the second.
    QVERIFY(a != b);
    const QImage again = painted(second, {{QPointF(0, 0), 12, secondColor}});
    QCOMPARE(again, b);
    // Near the card's top-left corner the shapes differ most.
    if (secondColor == black)
        QVERIFY(qAlpha(a.pixel(112, 92)) != qAlpha(b.pixel(112, 92)));
    else
        QVERIFY(qRed(b.pixel(200, 160)) > 0 && qRed(a.pixel(200, 160)) == 0);
}

void ShadowPainterTest::wideBlurFadesOutAndStaysCentred()
{
    const QImage image = painted(roundedCard(16), {{QPointF(0, 0), 48, QColor(0, 0, 0, 255)}});
    // Under the middle of the card: nearly opaque; far outside: clear.
    QVERIFY(qAlpha(image.pixel(210, 160)) > 200);
    QCOMPARE(qAlpha(image.pixel(2, 2)), 0);
    // Symmetric about the card's centre (within rounding of the reduced blur).
    for (const int distance : {20, 60, 100, 140}) {
        const int left = qAlpha(image.pixel(210 - distance, 160));
        const int right = qAlpha(image.pixel(209 + distance, 160));
        QVERIFY2(std::abs(left - right) <= 3, qPrintable(QStringLiteral("%1: %2 / %3").arg(distance).arg(left).arg(right)));
    }
    // Falls off steadily away from the card.
    QVERIFY(qAlpha(image.pixel(120, 160)) > qAlpha(image.pixel(100, 160)));
    QVERIFY(qAlpha(image.pixel(100, 160)) > qAlpha(image.pixel(80, 160)));
    QVERIFY(qAlpha(image.pixel(80, 160)) > qAlpha(image.pixel(60, 160)));
}

QTEST_MAIN(ShadowPainterTest)
#include "shadow_painter_test.moc"
