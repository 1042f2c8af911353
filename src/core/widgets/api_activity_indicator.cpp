/*
 * Turns the request counters into two signs on screen, a thin progress bar and a saving pill. Each
 * widget owns an ActivityListener, which registers with the ApiActivity, holds back the first
 * report until its timer has run out and then emits changed(). The widgets answer in sync(),
 * reading the listener's counts, which are 0 while it is not showing, rather than the live ones.
 * The bar can also be forced on through setActive(), without the delay. The pill paints itself,
 * easing its colours with an animation and keeping its shadow in a pixmap.
 */
#include "core/widgets/api_activity_indicator.h"

#include "core/widgets/elevation_shadow.h"
#include "core/widgets/orbalend_progress_indicator.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

ActivityListener::ActivityListener(ApiActivity &activity, std::chrono::milliseconds delay, QObject *parent)
    : QObject(parent), m_activity(activity)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delay);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_activity.reads() + m_activity.writes() > 0) {
            m_visible = true;
            emit changed();
        }
    });
    // The activity calls a copy of its listener list, so a pass may still
    // reach this listener after it is gone: the callback checks first.
    const QPointer<ActivityListener> self = this;
    m_listener = m_activity.addListener([self] {
        if (self)
            self->onActivity();
    });
    // Picks up requests already in flight at construction; their delay starts now.
    onActivity();
}

ActivityListener::~ActivityListener()
{
    m_activity.removeListener(m_listener);
    m_timer.stop();
}

void ActivityListener::onActivity()
{
    const int total = m_activity.reads() + m_activity.writes();
    if (total <= 0) {
        m_timer.stop();
        if (m_visible) {
            m_visible = false;
            emit changed();
        }
        return;
    }
    // Already shown, so new counts are passed on without a delay and the widgets can change their
    // label or hide.
    if (m_visible) {
        emit changed();
        return;
    }
    // A running timer is left alone: restarting it on each change would let a steady stream of
    // requests put off the display for ever. With a delay of 250 ms, activity that ends after 100
    // ms shows nothing.
    if (!m_timer.isActive())
        m_timer.start();
}

ApiActivityBar::ApiActivityBar(ApiActivity &activity, std::chrono::milliseconds delay, QWidget *parent)
    : QWidget(parent), m_listener(activity, delay)
{
    setObjectName(QStringLiteral("apiActivityBar"));
    setFixedHeight(3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("apiActivityProgress"));
    // A range of 0 to 0 is Qt's busy state, a moving bar with no percentage.
    m_bar->setRange(0, 0);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(3);
    layout->addWidget(m_bar);
    connect(&m_listener, &ActivityListener::changed, this, &ApiActivityBar::sync);
    sync();
}

void ApiActivityBar::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    sync();
}

bool ApiActivityBar::isShowingProgress() const
{
    // Asks for the bar's own flag; isVisible() would also be false whenever a parent is hidden.
    return !m_bar->isHidden();
}

QString ApiActivityBar::progressLabel() const
{
    return m_bar->accessibleName();
}

void ApiActivityBar::sync()
{
    const bool show = m_active || m_listener.reads() + m_listener.writes() >= 1;
    m_bar->setVisible(show);
    // One write outweighs any number of reads. While a write is still in its delay it counts as 0,
    // so a bar forced on by setActive() says "A carregar" until then.
    m_bar->setAccessibleName(m_listener.writes() >= 1 ? QStringLiteral("A guardar") : QStringLiteral("A carregar"));
}

namespace {

// Moves each channel, alpha included, in a straight line: from 0.2 to 0.6 at t = 0.25 gives 0.3.
QColor mix(const QColor &from, const QColor &to, double t)
{
    const auto channel = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

constexpr int pillTop = 12;
constexpr int pillRadius = 20;

} // namespace

SavingIndicator::SavingIndicator(ApiActivity &activity, QWidget *parent, std::chrono::milliseconds delay,
                                 std::chrono::milliseconds colorChange)
    : QWidget(parent),
      m_listener(activity, delay),
      m_colorChange(colorChange),
      m_shadowExtent(elevation_shadow::extent(elevation_shadow::layers(elevation)))
{
    setObjectName(QStringLiteral("savingIndicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    // The shadow's room is added on every side, so 14 and 8 are measured from the pill's edge, not
    // the widget's.
    row->setContentsMargins(14 + m_shadowExtent, 8 + m_shadowExtent, 14 + m_shadowExtent, 8 + m_shadowExtent);
    row->setSpacing(10);
    m_spinner = new OrbalendProgressIndicator(14, 2.0, std::nullopt, this);
    m_spinner->setObjectName(QStringLiteral("savingIndicatorSpinner"));
    m_text = new QLabel(QStringLiteral("A guardar…"), this);
    m_text->setObjectName(QStringLiteral("savingIndicatorText"));
    m_text->setTextFormat(Qt::PlainText);
    setDesignFont(m_text, 13, QFont::Medium);   // follows the institution's font size
    row->addWidget(m_spinner);
    row->addWidget(m_text);

    m_recolor.setStartValue(0.0);
    m_recolor.setEndValue(1.0);
    // The target is read from the palette at each step; the starting colours stay as
    // followPalette() stored them.
    connect(&m_recolor, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const QPalette &colors = palette();
        const double t = value.toDouble();
        paintColors(mix(m_fromFill, widget_palette::inverseSurface(colors), t),
                    mix(m_fromInk, widget_palette::onInverseSurface(colors), t));
    });
    paintColors(widget_palette::inverseSurface(palette()), widget_palette::onInverseSurface(palette()));

    // The parent must not be null: its resizes recentre the pill and place() reads its width.
    parent->installEventFilter(this);
    connect(&m_listener, &ActivityListener::changed, this, &SavingIndicator::sync);
    sync();
}

QRect SavingIndicator::pillRect() const
{
    return geometry().adjusted(m_shadowExtent, m_shadowExtent, -m_shadowExtent, -m_shadowExtent);
}

void SavingIndicator::sync()
{
    // Appears and goes at once: only its colours move.
    const bool show = m_listener.writes() > 0;
    // Placed again at each showing, because eventFilter() skips the parent's resizes while the
    // pill is hidden.
    if (show) {
        place();
        raise();
    }
    setVisible(show);
}

void SavingIndicator::place()
{
    const QSize size = sizeHint();
    // Lifted by the shadow's room so that the pill itself starts 12 below the parent's top. A
    // parent 800 wide and a hint 140 wide give x = 330.
    setGeometry((parentWidget()->width() - size.width()) / 2, pillTop - m_shadowExtent, size.width(), size.height());
}

void SavingIndicator::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        followPalette();
}

void SavingIndicator::followPalette()
{
    const QPalette &colors = palette();
    const QColor fill = widget_palette::inverseSurface(colors);
    const QColor ink = widget_palette::onInverseSurface(colors);
    if (fill == m_fill && ink == m_ink)
        return;
    // Stopped first, or a running change would paint its next step over colours set directly
    // below.
    m_recolor.stop();
    if (m_colorChange.count() <= 0 || !isVisible()) {
        paintColors(fill, ink);
        return;
    }
    // From the colours shown now, also when a change is still under way.
    m_fromFill = m_fill;
    m_fromInk = m_ink;
    m_recolor.setDuration(int(m_colorChange.count()));
    m_recolor.start();
}

void SavingIndicator::paintColors(const QColor &fill, const QColor &ink)
{
    m_fill = fill;
    m_ink = ink;
    // The spinner and the label draw themselves, so the ink has to be handed to each.
    m_spinner->setColor(ink);
    QPalette textColors = m_text->palette();
    textColors.setColor(QPalette::WindowText, ink);
    m_text->setPalette(textColors);
    update();
}

void SavingIndicator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // An empty pixmap fails the size check in paintEvent(), which then paints the shadow anew.
    m_shadow = QPixmap();
}

bool SavingIndicator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return false;
}

void SavingIndicator::paintEvent(QPaintEvent *)
{
    const QRectF pill = QRectF(rect()).adjusted(m_shadowExtent, m_shadowExtent, -m_shadowExtent, -m_shadowExtent);
    // Half the height caps the radius: a pill 32 high gets 16, and 20 applies from 40 up.
    const qreal radius = qMin<qreal>(pillRadius, pill.height() / 2);
    QPainter painter(this);
    // The shadow is the same for every frame of the spinner: painted once
    // per size.
    if (m_shadow.size() != size() * devicePixelRatioF()) {
        // Sized in device pixels, so a change of pixel ratio renews it too: 160 by 50 at ratio 2
        // needs 320 by 100.
        m_shadow = QPixmap(size() * devicePixelRatioF());
        m_shadow.setDevicePixelRatio(devicePixelRatioF());
        m_shadow.fill(Qt::transparent);
        QPainter shadowPainter(&m_shadow);
        elevation_shadow::paint(shadowPainter, pill, radius, elevation_shadow::layers(elevation));
    }
    painter.drawPixmap(0, 0, m_shadow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawRoundedRect(pill, radius, radius);
}
