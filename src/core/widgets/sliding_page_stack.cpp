/*
 * Swaps pages in a stack and animates the change. showPage() replaces the leaving page with a
 * PageSnapshot, and a QVariantAnimation running from 0 to 1 feeds apply(), which eases the
 * progress, turns it into two x offsets and moves the live page and the picture. finish() ends a
 * slide whether it ran out, was overtaken by another showPage() or was cut short by a resize.
 */
#include "core/widgets/sliding_page_stack.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace page_slide {

double curve(double t)
{
    static const QEasingCurve easing = [] {
        QEasingCurve bezier(QEasingCurve::BezierSpline);
        bezier.addCubicBezierSegment(QPointF(0.18, 1.0), QPointF(0.04, 1.0), QPointF(1.0, 1.0));
        return bezier;
    }();
    return easing.valueForProgress(qBound(0.0, t, 1.0));
}

Offsets offsetsAt(PageSlide slide, double eased, int width)
{
    const double e = qBound(0.0, eased, 1.0);
    switch (slide) {
    case PageSlide::Forward:
        // In a stack 300 wide, the new page goes 300, 150, 0 and the old one 0, -50, -100 at eased
        // 0, 0.5 and 1.
        return {int(std::lround(width * (1 - e))), -int(std::lround(width / 3.0 * e))};
    case PageSlide::Back:
        // The mirror of Forward: at width 300 the new page goes from -100 to 0 while the old one
        // goes from 0 to 300.
        return {-int(std::lround(width / 3.0 * (1 - e))), int(std::lround(width * e))};
    case PageSlide::None:
        break;
    }
    return {};
}

} // namespace page_slide

// The leaving page as a picture, with the soft shadow that the page on top
// casts at its leading edge. It covers the whole stack and lets clicks
// through to the new page.
class PageSnapshot : public QWidget
{
public:
    PageSnapshot(QWidget *stack, QPixmap picture) : QWidget(stack), m_picture(std::move(picture))
    {
        setObjectName(QStringLiteral("pageSlideSnapshot"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The widget stays as large as the stack and the picture moves inside it, which leaves
        // room to paint the shadow beside the picture.
        setGeometry(stack->rect());
        show();
    }

    // The picture's left edge, the edge the shadow falls from, and how
    // strong the shadow is (0..1).
    void setFrame(int pictureX, int shadowEdge, double shadowStrength)
    {
        m_pictureX = pictureX;
        m_shadowEdge = shadowEdge;
        m_shadowStrength = shadowStrength;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(m_pictureX, 0, m_picture);
        if (m_shadowStrength <= 0)
            return;
        constexpr int reach = 16;
        QLinearGradient shade(m_shadowEdge - reach, 0, m_shadowEdge, 0);
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, int(40 * m_shadowStrength)));
        painter.fillRect(QRect(m_shadowEdge - reach, 0, reach, height()), shade);
    }

private:
    QPixmap m_picture;
    int m_pictureX = 0;
    int m_shadowEdge = 0;
    double m_shadowStrength = 0;
};

SlidingPageStack::SlidingPageStack(QWidget *parent, std::chrono::milliseconds duration)
    : QWidget(parent), m_duration(duration)
{
    setObjectName(QStringLiteral("slidingPageStack"));
    m_slide.setStartValue(0.0);
    m_slide.setEndValue(1.0);
    connect(&m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { apply(value.toDouble()); });
    connect(&m_slide, &QVariantAnimation::finished, this, &SlidingPageStack::finish);
}

QWidget *SlidingPageStack::showPage(QWidget *page, PageSlide slide)
{
    // Completes a running slide first, so its snapshot is deleted before m_snapshot is pointed at
    // a new one.
    if (isSliding())
        finish();
    QWidget *previous = m_current.data();
    // Null here keeps a caller that deletes the returned page from deleting the one on display.
    if (page == previous)
        return nullptr;
    const bool animate = slide != PageSlide::None && previous && isVisible() && m_duration.count() > 0
        && width() > 0;
    // Grabbed before the page is hidden and handed back, since the caller may delete it right
    // after this call.
    if (animate)
        m_snapshot = new PageSnapshot(this, previous->grab());
    page->setParent(this);
    page->setGeometry(rect());
    m_current = page;
    if (previous)
        previous->hide();
    page->show();
    if (!animate)
        return previous;

    // The page that moves over the other lies on top.
    if (slide == PageSlide::Forward)
        page->raise();
    else
        m_snapshot->raise();
    // apply() reads m_kind, so it is set before the first call.
    m_kind = slide;
    m_slide.setDuration(int(m_duration.count()));
    // setGeometry() above left the new page at x 0, its final place; this moves it to its starting
    // place before the animation runs.
    apply(0);
    m_slide.start();
    return previous;
}

void SlidingPageStack::apply(double progress)
{
    // The QPointer is null if the page was deleted during the slide.
    if (!m_current)
        return;
    const double eased = page_slide::curve(progress);
    const page_slide::Offsets at = page_slide::offsetsAt(m_kind, eased, width());
    m_current->move(at.incoming, 0);
    if (m_snapshot) {
        // The shadow belongs to the left edge of whichever page is on top: the new page for
        // Forward, the picture for Back. It fades to nothing as the slide lands.
        const int edge = m_kind == PageSlide::Forward ? at.incoming : at.outgoing;
        m_snapshot->setFrame(at.outgoing, edge, 1 - eased);
    }
}

void SlidingPageStack::finish()
{
    m_slide.stop();
    if (m_current)
        m_current->move(0, 0);
    // Deleting the snapshot also clears the QPointer, so a repeated finish() deletes null, which
    // does nothing.
    delete m_snapshot.data();
}

void SlidingPageStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A slide planned for the old size ends where it was going.
    if (isSliding())
        finish();
    if (m_current)
        m_current->setGeometry(rect());
}
