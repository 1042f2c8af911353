#include "app/theme/default_logo.h"

#include <QGuiApplication>
#include <QTest>

// A logo prepared on a worker thread is the very picture drawn on the spot:
// preparing changes when it is drawn, never what is drawn.
class DefaultLogoTest : public QObject
{
    Q_OBJECT

private slots:
    void preparedIsTheDrawnPicture_data()
    {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<double>("ratio");
        QTest::newRow("36 at 1") << QSizeF(36, 36) << 1.0;
        QTest::newRow("30 at 2") << QSizeF(30, 30) << 2.0;
        QTest::newRow("wide box at 1.5") << QSizeF(120, 40) << 1.5;
    }

    void preparedIsTheDrawnPicture()
    {
        QFETCH(QSizeF, box);
        QFETCH(double, ratio);
        const QImage drawn = defaultLogoImage(box, ratio);
        QVERIFY(!drawn.isNull());
        prepareDefaultLogoImage(box, ratio);
        const QImage prepared = defaultLogoImage(box, ratio);
        QCOMPARE(prepared.devicePixelRatio(), ratio);
        QCOMPARE(prepared, drawn);
        // Asked again, the same answer.
        QCOMPARE(defaultLogoImage(box, ratio), drawn);
    }

    // Another box or ratio than the prepared one is drawn for itself.
    void otherBoxesAreDrawnForThemselves()
    {
        prepareDefaultLogoImage(QSizeF(48, 48), 1.0);
        const QImage larger = defaultLogoImage(QSizeF(96, 96), 1.0);
        const QImage sharper = defaultLogoImage(QSizeF(48, 48), 2.0);
        const QImage prepared = defaultLogoImage(QSizeF(48, 48), 1.0);
        QVERIFY(larger.width() > prepared.width());
        QCOMPARE(sharper.size(), prepared.size() * 2);
        QCOMPARE(sharper.devicePixelRatio(), 2.0);
    }
};

QTEST_MAIN(DefaultLogoTest)
#include "default_logo_test.moc"
