#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <chrono>

class PageSnapshot;

// How one page gives way to the next.
enum class PageSlide {
    None,    // at once
    Forward, // the new page comes in from the right over the old one, which drifts left
    Back,    // the old page leaves to the right, uncovering the new one, which drifts in from the left
};

namespace page_slide {

inline constexpr std::chrono::milliseconds duration{500};

// The slide's easing over time t (0..1): a fast start and a long, soft
// landing, cubic(0.18, 1.0, 0.04, 1.0).
double curve(double t);

// Where the two pages stand, horizontally, at eased progress `eased` (0..1)
// in a stack `width` wide. The page underneath drifts a third of the width.
struct Offsets
{
    int incoming = 0;
    int outgoing = 0;
};
Offsets offsetsAt(PageSlide slide, double eased, int width);

} // namespace page_slide

// A stack of pages that shows one at a time and slides between them. The
// page that leaves is replaced by a picture of it for the slide, so it can be
// deleted (or kept) at once, and the new page is live from the first frame.
class SlidingPageStack : public QWidget
{
    Q_OBJECT

public:
    explicit SlidingPageStack(QWidget *parent = nullptr, std::chrono::milliseconds duration = page_slide::duration);

    // Shows `page` (made a child of the stack) in place of the current one,
    // sliding as `slide` says while the stack is on screen. Returns the page
    // it replaces, hidden and still a child, for the caller to delete or keep;
    // null when there was none.
    QWidget *showPage(QWidget *page, PageSlide slide);

    QWidget *currentPage() const { return m_current.data(); }
    bool isSliding() const { return m_slide.state() == QAbstractAnimation::Running; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply(double progress);
    void finish();

    std::chrono::milliseconds m_duration;
    QPointer<QWidget> m_current;
    QPointer<PageSnapshot> m_snapshot;
    PageSlide m_kind = PageSlide::None;
    QVariantAnimation m_slide;
};
