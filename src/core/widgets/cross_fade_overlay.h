#pragma once

#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>
#include <chrono>

namespace cross_fade {

// The old picture's opacity after `elapsed` of a fade lasting `duration`:
// from 1 down to 0, evenly (nothing left for a fade of no duration).
double opacityAt(std::chrono::milliseconds elapsed, std::chrono::milliseconds duration);

} // namespace cross_fade

// A picture of how a widget looked a moment ago, laid over it and faded out,
// so that whatever the widget changes to next (a new theme) shows through it
// gradually. Clicks pass through to the widget; the overlay deletes itself
// when the fade ends.
class CrossFadeOverlay : public QWidget
{
    Q_OBJECT

public:
    // Grabs `target` as it looks now and starts the fade. A fade still
    // running on `target` is taken into the new picture and ends. Nothing
    // (null) for a hidden target or a fade of no duration.
    static CrossFadeOverlay *start(QWidget *target, std::chrono::milliseconds duration);

    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CrossFadeOverlay(QWidget *target, QPixmap picture, std::chrono::milliseconds duration);

    QPixmap m_picture;
    std::chrono::milliseconds m_duration;
    double m_opacity = 1;
    QVariantAnimation m_fade;
};
