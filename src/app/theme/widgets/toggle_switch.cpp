/*
 * Paints an on/off button whose look depends on one number, `m_position`, running from 0 to 1.
 * Qt's check-state hooks call `slideTo`, which either sets that number at once or lets `m_slide`
 * drive it, with a repaint at each step. Painting derives both the track colour and the thumb's
 * place from it, so the two stay in step.
 */
#include "app/theme/widgets/toggle_switch.h"

#include "app/theme/motion.h"
#include "app/theme/color_rules.h"
#include "app/theme/widgets/active_theme.h"

#include <QPainter>

namespace {

constexpr QSize switchSize(51, 31);
constexpr double thumbInset = 2;

} // namespace

ToggleSwitch::ToggleSwitch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_slide.setDuration(int(motion::stateChange.count()));
    m_slide.setEasingCurve(standardEasing());
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_position = value.toDouble();
        update();
    });
    connect(&activeTheme(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
}

QSize ToggleSwitch::sizeHint() const
{
    return switchSize;
}

bool ToggleSwitch::hitButton(const QPoint &position) const
{
    return rect().contains(position);
}

void ToggleSwitch::checkStateSet()
{
    // A state set from code jumps to its place without a slide.
    slideTo(isChecked(), false);
}

void ToggleSwitch::nextCheckState()
{
    QAbstractButton::nextCheckState();
    // The base class has already flipped the state here, so `isChecked()` is the new one. A hidden
    // switch skips the animation.
    slideTo(isChecked(), isVisible());
}

void ToggleSwitch::slideTo(bool on, bool animate)
{
    const double target = on ? 1.0 : 0.0;
    // A running slide is stopped first, or its next step would overwrite the position set below.
    m_slide.stop();
    if (!animate) {
        m_position = target;
        update();
        return;
    }
    // Starts from where the thumb is now, so a click in mid-slide turns it back without a jump.
    m_slide.setStartValue(m_position);
    m_slide.setEndValue(target);
    m_slide.start();
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    const bool dark = activeTheme().dark();
    const QColor offTrack = dark ? QColor(0x39, 0x39, 0x3D) : QColor(0xE9, 0xE9, 0xEB);
    const QColor onTrack(0x34, 0xC7, 0x59);
    // Centres the fixed-size track when the widget is given more room: at a width of 61 it starts
    // 5 in.
    const QRectF track = QRectF(QPointF(0, 0), QSizeF(switchSize)).translated(
        (width() - switchSize.width()) / 2.0, (height() - switchSize.height()) / 2.0);
    const double thumb = track.height() - 2 * thumbInset;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(lerpColor(offTrack, onTrack, m_position));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    // The thumb is 31 - 4 = 27 wide, which leaves 51 - 27 - 4 = 20 to travel; at position 0.5 it
    // sits 12 from the track's left edge.
    const double travel = track.width() - thumb - 2 * thumbInset;
    const QRectF thumbRect(track.left() + thumbInset + travel * m_position, track.top() + thumbInset, thumb, thumb);
    painter.setBrush(atPercent(Qt::black, 12));
    painter.drawEllipse(thumbRect.translated(0, 1.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(thumbRect);
}
