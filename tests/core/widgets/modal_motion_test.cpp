/*
 * These tests fix the numbers behind modal dialogs: easing curves, opacity and scale per animation
 * step, barrier darkness, durations, label elision and shadow reach. They call free functions with
 * plain values, so no window is shown and no animation runs. Curve values feed the frame tests: an
 * eased half step of 0.875 or 0.125 appears again as the opacity, and as the share of the scale
 * change already made. Elision is measured by a synthetic function, which keeps its results
 * independent of installed fonts.
 */
#include "core/widgets/elevation_shadow.h"
#include "core/widgets/elided_text.h"
#include "core/widgets/modal_motion.h"

#include <QtTest>

Q_DECLARE_METATYPE(ModalStyle)

namespace {

bool near(double a, double b)
{
    // Values such as 0.92 + 0.08 * 0.875 need not be exactly 0.99 in binary, so an exact
    // comparison could fail on rounding alone.
    return std::abs(a - b) < 1e-9;
}

// A synthetic measure: 10 per character (a pair counts once), 6 for the
// ellipsis; no font involved.
int measure(const QString &text)
{
    int width = 0;
    // The first half of a surrogate pair adds 0 and the second half adds 10, so "ab" with one
    // emoji is 30 and a following ellipsis makes it 36.
    for (const QChar character : text)
        width += character == QChar(0x2026) ? 6 : (character.isHighSurrogate() ? 0 : 10);
    return width;
}

} // namespace

class ModalMotionTest : public QObject
{
    Q_OBJECT

private slots:
    void curves_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("easeOut");
        QTest::addColumn<double>("easeIn");
        QTest::newRow("start") << 0.0 << 0.0 << 0.0;
        // Ease-out is 1 - (1 - t)^3, here 0.578125, and ease-in is t^3, here 0.015625.
        QTest::newRow("quarter") << 0.25 << 1 - 0.75 * 0.75 * 0.75 << 0.25 * 0.25 * 0.25;
        QTest::newRow("half") << 0.5 << 0.875 << 0.125;
        QTest::newRow("end") << 1.0 << 1.0 << 1.0;
        // Values outside 0 to 1 are held at the ends; unclamped, ease-in at -0.5 would give a
        // negative opacity.
        QTest::newRow("below is clamped") << -0.5 << 0.0 << 0.0;
        QTest::newRow("above is clamped") << 1.5 << 1.0 << 1.0;
    }

    void curves()
    {
        QFETCH(double, t);
        QFETCH(double, easeOut);
        QFETCH(double, easeIn);
        QVERIFY(near(modal_motion::easeOutCubic(t), easeOut));
        QVERIFY(near(modal_motion::easeInCubic(t), easeIn));
        // The second argument says whether the route is closing: opening follows ease-out and
        // closing follows ease-in.
        QVERIFY(near(modal_motion::routeCurve(t, false), easeOut));
        QVERIFY(near(modal_motion::routeCurve(t, true), easeIn));
    }

    void routeFrames_data()
    {
        QTest::addColumn<ModalStyle>("style");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("closing");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::newRow("standard closed") << ModalStyle::Standard << 0.0 << false << 0.0 << 1.0;
        // The standard style only fades; its scale stays 1 throughout.
        QTest::newRow("standard opening half") << ModalStyle::Standard << 0.5 << false << 0.875 << 1.0;
        QTest::newRow("standard closing half") << ModalStyle::Standard << 0.5 << true << 0.125 << 1.0;
        QTest::newRow("feedback closed grows from 0.92") << ModalStyle::Feedback << 0.0 << false << 0.0 << 0.92;
        // The scale grows by the eased share of the missing 0.08: 0.92 + 0.08 * 0.875 = 0.99.
        QTest::newRow("feedback opening half") << ModalStyle::Feedback << 0.5 << false << 0.875 << 0.99;
        // The same half step while closing uses ease-in: 0.92 + 0.08 * 0.125 = 0.93. Opening and
        // closing therefore don't mirror each other at equal values.
        QTest::newRow("feedback closing half") << ModalStyle::Feedback << 0.5 << true << 0.125 << 0.93;
        QTest::newRow("feedback open") << ModalStyle::Feedback << 1.0 << false << 1.0 << 1.0;
    }

    void routeFrames()
    {
        QFETCH(ModalStyle, style);
        QFETCH(double, value);
        QFETCH(bool, closing);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        const ModalFrame frame = modal_motion::routeFrame(style, value, closing);
        // The message prints the value actually computed, which a bare true-or-false check would
        // hide.
        QVERIFY2(near(frame.opacity, opacity), qPrintable(QString::number(frame.opacity)));
        QVERIFY2(near(frame.scale, scale), qPrintable(QString::number(frame.scale)));
    }

    void barrier_data()
    {
        QTest::addColumn<ModalStyle>("style");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<double>("opacity");
        QTest::newRow("standard light") << ModalStyle::Standard << false << 0.28;
        QTest::newRow("standard dark") << ModalStyle::Standard << true << 0.55;
        // The feedback style uses the same darkness in both themes, while the standard one depends
        // on the theme.
        QTest::newRow("feedback light") << ModalStyle::Feedback << false << 0.48;
        QTest::newRow("feedback dark") << ModalStyle::Feedback << true << 0.48;
    }

    void barrier()
    {
        QFETCH(ModalStyle, style);
        QFETCH(bool, dark);
        QFETCH(double, opacity);
        QVERIFY(near(modal_motion::barrierOpacity(style, dark), opacity));
    }

    void timings()
    {
        // count() drops the unit, so a change of the constant's duration type would also fail
        // here.
        QCOMPARE(modal_motion::transition.count(), 200);
        QCOMPARE(modal_motion::resultForward.count(), 680);
        QCOMPARE(modal_motion::resultReverse.count(), 360);
    }

    void resultPanel_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::newRow("start: invisible, slightly larger") << 0.0 << 0.0 << 1.08;
        // The panel shrinks into place: 1.08 - 0.07 = 1.01 at the eased half step.
        QTest::newRow("half") << 0.5 << 0.875 << 1.08 - 0.08 * 0.875;
        QTest::newRow("settled") << 1.0 << 1.0 << 1.0;
        QTest::newRow("beyond is clamped") << 1.2 << 1.0 << 1.0;
    }

    void resultPanel()
    {
        QFETCH(double, value);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        const ModalFrame frame = modal_motion::resultPanelFrame(value);
        QVERIFY(near(frame.opacity, opacity));
        QVERIFY(near(frame.scale, scale));
    }

    void framesCompose()
    {
        // Frames combine by multiplication: opacity 0.5 * 0.8 = 0.4 and scale 0.96 * 1.05 = 1.008.
        const ModalFrame both = modal_motion::compose({0.5, 0.96}, {0.8, 1.05});
        QVERIFY(near(both.opacity, 0.4));
        QVERIFY(near(both.scale, 0.96 * 1.05));
        // A default frame is fully opaque at scale 1, so composing with it changes nothing.
        const ModalFrame rest = modal_motion::compose({}, {});
        QVERIFY(near(rest.opacity, 1) && near(rest.scale, 1));
    }

    void elision_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits whole") << QStringLiteral("Cancelar") << 80 << QStringLiteral("Cancelar");
        // The whole label needs 80. Seven characters and the ellipsis take 76, the longest cut
        // that fits in 79.
        QTest::newRow("one short") << QStringLiteral("Cancelar") << 79 << QStringLiteral("Cancela…");
        // Five characters and the ellipsis take exactly 56, but the fifth is a space. It is
        // removed before the ellipsis, leaving a width of 46.
        QTest::newRow("cut at a space drops it") << QStringLiteral("Sim, eliminar") << 56
                                                 << QStringLiteral("Sim,…");
        // One letter with the ellipsis needs 16, the ellipsis alone 6. Below 6, as in the next
        // row, the result is empty rather than too wide.
        QTest::newRow("only the ellipsis") << QStringLiteral("Eliminar") << 8 << QStringLiteral("…");
        QTest::newRow("nothing fits") << QStringLiteral("Eliminar") << 5 << QString();
        QTest::newRow("empty label") << QString() << 0 << QString();
        // The pair and the ellipsis would need 36. Half a pair measures 0 and would seem to fit in
        // 30, so the width alone can't keep the cut from falling inside it.
        QTest::newRow("a pair is never split")
            << (QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("cd")) << 30
            << QStringLiteral("ab…");
        QTest::newRow("a pair kept whole")
            << (QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("cd")) << 36
            << (QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("…"));
    }

    void elision()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, shown);
        const QString fitted = elided_text::fit(text, width, &measure);
        QCOMPARE(fitted, shown);
        // Whatever the expected text, the result must never be wider than the space given.
        QVERIFY(measure(fitted) <= width);
    }

    void elevationReach_data()
    {
        QTest::addColumn<int>("elevation");
        QTest::addColumn<int>("layers");
        QTest::addColumn<int>("extent");
        QTest::newRow("flat") << 0 << 0 << 0;
        QTest::newRow("1") << 1 << 3 << 4;
        QTest::newRow("3") << 3 << 3 << 9;
        // Elevations above 3 reuse the shadow of 3, so 8 gives the same layer count and reach.
        QTest::newRow("above 3 as 3") << 8 << 3 << 9;
    }

    void elevationReach()
    {
        QFETCH(int, elevation);
        QFETCH(int, layers);
        QFETCH(int, extent);
        // The reach is computed from the layers just returned, so both columns check the same
        // shadow.
        const QList<ElevationLayer> shadow = elevation_shadow::layers(elevation);
        QCOMPARE(shadow.size(), layers);
        QCOMPARE(elevation_shadow::extent(shadow), extent);
    }
};

QTEST_MAIN(ModalMotionTest)
#include "modal_motion_test.moc"
