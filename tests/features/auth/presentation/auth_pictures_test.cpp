#include "features/auth/presentation/auth_pictures.h"

#include <QGuiApplication>
#include <QTest>

using auth_pictures::Anchor;

class AuthPicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void coverRectCoversTheBox_data();
    void coverRectCoversTheBox();
    void signInPictureAtTheSizeShown_data();
    void signInPictureAtTheSizeShown();
    void wordmarkForEachTheme();
};

void AuthPicturesTest::coverRectCoversTheBox_data()
{
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<QRectF>("expected");
    // A wide picture in a tall panel: as high as the panel, cut on the right
    // (anchored left) or on both sides (centred).
    QTest::newRow("tall box, left") << QSizeF(1600, 1000) << QSizeF(500, 800) << int(Anchor::Left)
                                    << QRectF(0, 0, 1280, 800);
    QTest::newRow("tall box, centre") << QSizeF(1600, 1000) << QSizeF(500, 800) << int(Anchor::Centre)
                                      << QRectF(-390, 0, 1280, 800);
    // A box wider than the picture's shape: as wide as the box, cut above and below.
    QTest::newRow("wide box, left") << QSizeF(1600, 1000) << QSizeF(2000, 500) << int(Anchor::Left)
                                    << QRectF(0, -375, 2000, 1250);
    QTest::newRow("same shape") << QSizeF(1600, 1000) << QSizeF(800, 500) << int(Anchor::Centre)
                                << QRectF(0, 0, 800, 500);
    QTest::newRow("empty box") << QSizeF(1600, 1000) << QSizeF(0, 500) << int(Anchor::Left) << QRectF();
    QTest::newRow("empty picture") << QSizeF() << QSizeF(300, 500) << int(Anchor::Left) << QRectF();
}

void AuthPicturesTest::coverRectCoversTheBox()
{
    QFETCH(QSizeF, picture);
    QFETCH(QSizeF, box);
    QFETCH(int, anchor);
    QFETCH(QRectF, expected);
    QCOMPARE(auth_pictures::coverRect(picture, box, Anchor(anchor)), expected);
}

void AuthPicturesTest::signInPictureAtTheSizeShown_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("ratio");
    QTest::newRow("panel") << QSize(580, 820) << 1.0;
    QTest::newRow("panel, high density") << QSize(580, 820) << 2.0;
    QTest::newRow("narrow page") << QSize(720, 900) << 1.5;
}

void AuthPicturesTest::signInPictureAtTheSizeShown()
{
    QFETCH(QSize, size);
    QFETCH(double, ratio);
    const QPixmap picture = auth_pictures::signInBackground(size, ratio, Anchor::Left);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)));
    QCOMPARE(picture.devicePixelRatio(), ratio);
    // Kept: the same size again is the same pixmap.
    QCOMPARE(auth_pictures::signInBackground(size, ratio, Anchor::Left).cacheKey(), picture.cacheKey());
    // Nothing to draw into.
    QVERIFY(auth_pictures::signInBackground(QSize(0, 10), ratio, Anchor::Left).isNull());
}

void AuthPicturesTest::wordmarkForEachTheme()
{
    for (const bool dark : {false, true}) {
        const QPixmap mark = auth_pictures::makerWordmark(dark, 11, 2);
        QVERIFY(!mark.isNull());
        QCOMPARE(mark.height(), 22);
        // A wordmark keeps the picture's own proportions: wider than high.
        QVERIFY(qAbs(mark.width() - 22 * 51.0 / 21.0) <= 1.0);
        QCOMPARE(mark.devicePixelRatio(), 2.0);
    }
    QVERIFY(auth_pictures::makerWordmark(false, 0, 1).isNull());
}

QTEST_MAIN(AuthPicturesTest)
#include "auth_pictures_test.moc"
