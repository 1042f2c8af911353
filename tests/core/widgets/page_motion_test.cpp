/*
 * Checks two page transitions: an overlay that fades out above a window, and a stack that slides
 * from one page to the next. The arithmetic of each (opacity, easing curve, offsets) is tested as
 * plain functions of time or progress, without a widget. The widget tests then read the state
 * straight after a call, before the event loop can advance the animation, and afterwards poll
 * until the animation has removed its helper widget.
 */
#include "core/widgets/cross_fade_overlay.h"
#include "core/widgets/sliding_page_stack.h"

#include <QPushButton>
#include <QtTest>

using namespace std::chrono_literals;

// Needed for the "slide" column, whose values are stored in a QVariant.
Q_DECLARE_METATYPE(PageSlide)

class PageMotionTest : public QObject
{
    Q_OBJECT

private slots:
    void crossFadeOpacity_data()
    {
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<int>("duration");
        QTest::addColumn<double>("opacity");
        QTest::newRow("start") << 0 << 200 << 1.0;
        // Opacity falls in a straight line: 1 - 50/200 = 0.75. Past the end it stays at 0 instead
        // of going negative.
        QTest::newRow("quarter") << 50 << 200 << 0.75;
        QTest::newRow("half") << 100 << 200 << 0.5;
        QTest::newRow("end") << 200 << 200 << 0.0;
        QTest::newRow("after the end") << 260 << 200 << 0.0;
        // A zero duration counts as finished, so the result is 0 and not a division by zero.
        QTest::newRow("no duration") << 0 << 0 << 0.0;
    }

    void crossFadeOpacity()
    {
        QFETCH(int, elapsed);
        QFETCH(int, duration);
        QFETCH(double, opacity);
        QCOMPARE(cross_fade::opacityAt(std::chrono::milliseconds(elapsed), std::chrono::milliseconds(duration)),
                 opacity);
    }

    void crossFadeCoversAndGoes()
    {
        QWidget window;
        window.resize(400, 300);
        auto *button = new QPushButton(QStringLiteral("Entrar"), &window);
        button->setGeometry(window.rect());
        QVERIFY(!CrossFadeOverlay::start(&window, 200ms)); // not on screen: nothing to fade
        window.show();
        // Even on a visible window a zero duration creates no overlay, so callers must expect a
        // null result.
        QVERIFY(!CrossFadeOverlay::start(&window, 0ms));

        // The overlay deletes itself when the fade is over. QPointer turns null at that moment,
        // which lets the test watch for the end without holding a dangling pointer.
        const QPointer<CrossFadeOverlay> overlay = CrossFadeOverlay::start(&window, 120ms);
        QVERIFY(overlay);
        QCOMPARE(overlay->geometry(), window.rect());
        QCOMPARE(overlay->opacity(), 1.0);
        // Clicks reach the window beneath, already in its new look.
        QCOMPARE(window.childAt(QPoint(200, 150)), button);
        // A second change during the fade replaces it.
        const QPointer<CrossFadeOverlay> second = CrossFadeOverlay::start(&window, 120ms);
        QVERIFY(second);
        QTRY_VERIFY(overlay.isNull());
        // The null check comes first because the overlay may vanish between two polls; the
        // condition is then false instead of reading a deleted object.
        QTRY_VERIFY(second && second->opacity() < 1);
        QTRY_VERIFY(second.isNull());
        QVERIFY(window.findChildren<CrossFadeOverlay *>().isEmpty());
    }

    void slideCurve()
    {
        QCOMPARE(page_slide::curve(0), 0.0);
        QCOMPARE(page_slide::curve(1), 1.0);
        // Progress outside 0 to 1 is clamped, so a late timer tick cannot carry a page past its
        // place.
        QCOMPARE(page_slide::curve(-1), 0.0);
        QCOMPARE(page_slide::curve(2), 1.0);
        // A fast start and a long landing, never going back.
        QVERIFY(page_slide::curve(0.2) > 0.6);
        double last = 0;
        for (int step = 1; step <= 20; ++step) {
            const double value = page_slide::curve(step / 20.0);
            QVERIFY(value >= last);
            last = value;
        }
    }

    void slideOffsets_data()
    {
        QTest::addColumn<PageSlide>("slide");
        QTest::addColumn<double>("eased");
        QTest::addColumn<int>("incoming");
        QTest::addColumn<int>("outgoing");
        QTest::newRow("forward start: new page beyond the right edge") << PageSlide::Forward << 0.0 << 900 << 0;
        // The rows use a width of 900. The incoming page covers the full width, 900 * (1 - 0.5) =
        // 450, while the outgoing one moves a third of it, -300 * 0.5 = -150. Back swaps the two
        // roles.
        QTest::newRow("forward half") << PageSlide::Forward << 0.5 << 450 << -150;
        QTest::newRow("forward end: the old page a third to the left") << PageSlide::Forward << 1.0 << 0 << -300;
        QTest::newRow("back start: new page a third to the left") << PageSlide::Back << 0.0 << -300 << 0;
        QTest::newRow("back half") << PageSlide::Back << 0.5 << -150 << 450;
        QTest::newRow("back end: the old page beyond the right edge") << PageSlide::Back << 1.0 << 0 << 900;
        QTest::newRow("none") << PageSlide::None << 0.3 << 0 << 0;
    }

    void slideOffsets()
    {
        QFETCH(PageSlide, slide);
        QFETCH(double, eased);
        QFETCH(int, incoming);
        QFETCH(int, outgoing);
        const page_slide::Offsets at = page_slide::offsetsAt(slide, eased, 900);
        QCOMPARE(at.incoming, incoming);
        QCOMPARE(at.outgoing, outgoing);
    }

    void aStackSlidesToItsNewPage_data()
    {
        QTest::addColumn<PageSlide>("slide");
        QTest::newRow("forward") << PageSlide::Forward;
        QTest::newRow("back") << PageSlide::Back;
    }

    void aStackSlidesToItsNewPage()
    {
        QFETCH(PageSlide, slide);
        SlidingPageStack stack(nullptr, 120ms);
        stack.resize(600, 400);
        auto *first = new QPushButton(QStringLiteral("Primeira"));
        // The first page appears at once, without a slide.
        QCOMPARE(stack.showPage(first, slide), nullptr);
        QVERIFY(!stack.isSliding());
        stack.show();
        QCOMPARE(first->geometry(), stack.rect());

        auto *second = new QPushButton(QStringLiteral("Segunda"));
        // The stack hands the replaced page back to the caller, hidden but still its child, so the
        // caller decides when to delete it.
        QWidget *previous = stack.showPage(second, slide);
        QCOMPARE(previous, first);
        QVERIFY(first->isHidden());
        QCOMPARE(first->parentWidget(), &stack);
        QCOMPARE(stack.currentPage(), second);
        QVERIFY(stack.isSliding());
        QVERIFY(second->isVisible());
        // No event has run since showPage, so the new page stands at its starting place: the full
        // width of 600 to the right, or a third of it, -200, to the left.
        QCOMPARE(second->x(), slide == PageSlide::Forward ? 600 : -200);
        auto *snapshot = stack.findChild<QWidget *>(QStringLiteral("pageSlideSnapshot"));
        QVERIFY(snapshot);
        QVERIFY(snapshot->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The old page can go at once: the slide shows its picture.
        delete previous;
        // Once the slide is over the page must fill the stack exactly and the snapshot must be
        // gone.
        QTRY_VERIFY(!stack.isSliding());
        QCOMPARE(second->geometry(), stack.rect());
        QVERIFY(!stack.findChild<QWidget *>(QStringLiteral("pageSlideSnapshot")));
    }

    void aNewPageDuringASlideEndsIt()
    {
        // Ten seconds is far longer than the test runs, so a slide that has stopped was stopped by
        // a call and not by its own timer.
        SlidingPageStack stack(nullptr, 10s);
        stack.resize(600, 400);
        stack.show();
        stack.showPage(new QWidget, PageSlide::None);
        auto *second = new QWidget;
        delete stack.showPage(second, PageSlide::Forward);
        QVERIFY(stack.isSliding());
        auto *third = new QWidget;
        // The page returned is the second one, although its slide had not finished: it became the
        // current page as soon as it was shown.
        QCOMPARE(stack.showPage(third, PageSlide::None), second);
        QVERIFY(!stack.isSliding());
        QCOMPARE(third->geometry(), stack.rect());
        QCOMPARE(stack.findChildren<QWidget *>(QStringLiteral("pageSlideSnapshot")).size(), 0);
        // A resize ends a slide where it was going.
        delete stack.showPage(new QWidget, PageSlide::Back);
        QVERIFY(stack.isSliding());
        stack.resize(700, 400);
        QVERIFY(!stack.isSliding());
        // The page takes the new size of 700 by 400, not the size the slide began with.
        QCOMPARE(stack.currentPage()->geometry(), QRect(0, 0, 700, 400));
    }
};

QTEST_MAIN(PageMotionTest)
#include "page_motion_test.moc"
