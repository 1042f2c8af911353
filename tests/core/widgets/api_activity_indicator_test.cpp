/*
 * Checks when activity on an ApiActivity becomes visible: only after it has lasted for a delay,
 * and no longer than the activity itself. An ApiActivity::Scope counts one read (false) or write
 * (true) from its construction to its destruction. ActivityListener turns these counts into
 * waiting and showing, and the tests then look at the same timing in two widgets, ApiActivityBar
 * and SavingIndicator. Ending a scope takes effect at once, whereas showing needs the event loop
 * to run, hence QTRY_VERIFY and qWait.
 */
#include "core/widgets/api_activity_indicator.h"
#include "core/widgets/orbalend_progress_indicator.h"

#include <QLabel>
#include <QtTest>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// A short delay keeps the test quick; the waiting rules are the same.
constexpr auto Delay = 40ms;

} // namespace

class ApiActivityIndicatorTest : public QObject
{
    Q_OBJECT

private slots:
    void quickActivityShowsNothing()
    {
        ApiActivity activity;
        ActivityListener listener(activity, Delay);
        QSignalSpy changed(&listener, &ActivityListener::changed);
        {
            // The scope ends with the block, before the event loop has run, so the delay cannot
            // have elapsed.
            const ApiActivity::Scope read(activity, false);
            QVERIFY(listener.isWaiting());
            QVERIFY(!listener.isShowing());
        }
        QVERIFY(!listener.isWaiting());
        // Waits 120 ms, three times the delay, so a timer left running would have fired by now.
        QTest::qWait(int(Delay.count() * 3));
        QVERIFY(!listener.isShowing());
        // Waiting that never leads to showing must not emit changed().
        QCOMPARE(changed.count(), 0);
    }

    void activityThatLastsShowsUntilItEnds()
    {
        ApiActivity activity;
        ActivityListener listener(activity, Delay);
        // Held by pointer so that the test can end the write at a chosen point with reset().
        auto write = std::make_unique<ApiActivity::Scope>(activity, true);
        QCOMPARE(listener.writes(), 0); // hidden while waiting
        // Runs the event loop until the delay has passed; only then does writes() give the real
        // count.
        QTRY_VERIFY(listener.isShowing());
        QCOMPARE(listener.writes(), 1);
        write.reset();
        QVERIFY(!listener.isShowing()); // at once
        QCOMPARE(listener.writes(), 0);
    }

    void aNewStartWaitsTheDelayAgain()
    {
        ApiActivity activity;
        ActivityListener listener(activity, Delay);
        { const ApiActivity::Scope first(activity, false); }
        // The first activity ended before it was shown, and this one must begin a wait of its own.
        auto second = std::make_unique<ApiActivity::Scope>(activity, false);
        QVERIFY(listener.isWaiting());
        QVERIFY(!listener.isShowing());
        second.reset();
        QVERIFY(!listener.isWaiting());
    }

    void overlappingReadsKeepTheWaitGoing()
    {
        ApiActivity activity;
        ActivityListener listener(activity, Delay);
        auto first = std::make_unique<ApiActivity::Scope>(activity, false);
        auto second = std::make_unique<ApiActivity::Scope>(activity, false);
        first.reset(); // one still in flight: the timer keeps running
        QVERIFY(listener.isWaiting());
        QTRY_VERIFY(listener.isShowing());
        // Two reads were started, but the count follows those still running, so it is 1.
        QCOMPARE(listener.reads(), 1);
    }

    void startingWhileBusyCountsAtOnce()
    {
        ApiActivity activity;
        // Starts before the listener exists, so the listener gets no start notification and must
        // read the current count when it is created.
        const ApiActivity::Scope running(activity, false);
        ActivityListener listener(activity, Delay);
        QVERIFY(listener.isWaiting()); // it looks once when created
        QTRY_VERIFY(listener.isShowing());
    }

    void barLabelsAndActiveFlag()
    {
        ApiActivity activity;
        ApiActivityBar bar(activity, Delay);
        QCOMPARE(bar.height(), 3);
        QVERIFY(!bar.isShowingProgress());
        bar.setActive(true); // shown at once, with nothing counted
        QVERIFY(bar.isShowingProgress());
        // No write is counted, so the label is the one for loading; the write below switches it to
        // the one for saving.
        QCOMPARE(bar.progressLabel(), QStringLiteral("A carregar"));
        bar.setActive(false);
        QVERIFY(!bar.isShowingProgress());
        {
            const ApiActivity::Scope write(activity, true);
            // setActive() skips the delay, but counted activity does not: the bar is still hidden
            // right after the write starts.
            QVERIFY(!bar.isShowingProgress());
            QTRY_VERIFY(bar.isShowingProgress());
            QCOMPARE(bar.progressLabel(), QStringLiteral("A guardar"));
        }
        QVERIFY(!bar.isShowingProgress());
    }

    void savingPillOnlyForWrites()
    {
        ApiActivity activity;
        QWidget content;
        content.resize(800, 600);
        content.show();
        // Declared after "content" so that it is destroyed first: a QWidget deletes the children
        // it still has, which must not happen to one on the stack.
        SavingIndicator pill(activity, &content, Delay);
        QVERIFY(!pill.isShowingPill());
        {
            const ApiActivity::Scope read(activity, false);
            // A read that lasts well beyond the delay must leave the pill hidden; the write then
            // starts while this read is still running.
            QTest::qWait(int(Delay.count() * 3));
            QVERIFY(!pill.isShowingPill());
            const ApiActivity::Scope write(activity, true);
            QTRY_VERIFY(pill.isShowingPill());
            // pillRect() is in the same coordinates as geometry(), which the comparisons below
            // rely on.
            QCOMPARE(pill.pillRect().top(), 12);
            QCOMPARE(pill.pillRect().center().x(), pill.geometry().center().x());
            // The content is 800 wide, so the widget's middle must be at 400.
            QCOMPARE(pill.x() + pill.width() / 2, content.width() / 2);
            // Room around the pill for its elevation.
            QVERIFY(pill.geometry().contains(pill.pillRect()));
            QVERIFY(pill.geometry() != pill.pillRect());
            // The pill lies over the content, so mouse events have to pass through to what is
            // beneath.
            QVERIFY(pill.testAttribute(Qt::WA_TransparentForMouseEvents));
            QCOMPARE(pill.findChild<QLabel *>(QStringLiteral("savingIndicatorText"))->text(),
                     QStringLiteral("A guardar…"));
        }
        QVERIFY(!pill.isShowingPill());
    }

    void savingPillGoesAtOnceAndEasesIntoNewColours()
    {
        ApiActivity activity;
        QWidget content;
        content.resize(800, 600);
        QPalette light = content.palette();
        // ToolTipBase supplies the fill and ToolTipText the ink, as the colour checks below show.
        light.setColor(QPalette::ToolTipBase, QColor(0x1D, 0x1D, 0x1F));
        light.setColor(QPalette::ToolTipText, QColor(Qt::white));
        content.setPalette(light);
        content.show();
        // With no delay the pill appears as soon as the event loop runs, while the 150 ms leave
        // time to see the old colour right after the palette changes.
        SavingIndicator pill(activity, &content, std::chrono::milliseconds(0), std::chrono::milliseconds(150));
        auto *spinner = pill.findChild<OrbalendProgressIndicator *>(QStringLiteral("savingIndicatorSpinner"));
        QVERIFY(spinner);
        std::optional<ApiActivity::Scope> write(std::in_place, activity, true);
        QTRY_VERIFY(pill.isShowingPill());
        QCOMPARE(pill.fillColor(), QColor(0x1D, 0x1D, 0x1F));
        QCOMPARE(spinner->color(), QColor(Qt::white));

        QPalette dark = light;
        dark.setColor(QPalette::ToolTipBase, QColor(0xF5, 0xF5, 0xF7));
        dark.setColor(QPalette::ToolTipText, QColor(0x1D, 0x1D, 0x1F));
        // Set on the parent only; the pill has to pick up the change from there.
        content.setPalette(dark);
        // The change runs over time from the colours shown, not in one jump.
        QCOMPARE(pill.fillColor(), QColor(0x1D, 0x1D, 0x1F));
        QTRY_COMPARE(pill.fillColor(), QColor(0xF5, 0xF5, 0xF7));
        // Checked without a retry, so ink and spinner must reach their final colours together with
        // the fill.
        QCOMPARE(pill.inkColor(), QColor(0x1D, 0x1D, 0x1F));
        QCOMPARE(spinner->color(), QColor(0x1D, 0x1D, 0x1F));

        // The last write ends: the pill goes in the same turn.
        write.reset();
        QVERIFY(!pill.isShowingPill());
    }
};

QTEST_MAIN(ApiActivityIndicatorTest)
#include "api_activity_indicator_test.moc"
