#include "core/widgets/api_activity_indicator.h"

#include "core/widgets/busy_spinner.h"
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
    if (m_visible) {
        emit changed();
        return;
    }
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
    m_bar->setAccessibleName(m_listener.writes() >= 1 ? QStringLiteral("A guardar") : QStringLiteral("A carregar"));
}

SavingIndicator::SavingIndicator(ApiActivity &activity, QWidget *parent, std::chrono::milliseconds delay)
    : QWidget(parent), m_listener(activity, delay)
{
    setObjectName(QStringLiteral("savingIndicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(10);
    m_spinner = new BusySpinner(14, 2, this);
    m_text = new QLabel(QStringLiteral("A guardar…"), this);
    m_text->setObjectName(QStringLiteral("savingIndicatorText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(sizedFont(font(), 13, QFont::Medium));
    row->addWidget(m_spinner);
    row->addWidget(m_text);
    parent->installEventFilter(this);
    connect(&m_listener, &ActivityListener::changed, this, &SavingIndicator::sync);
    sync();
}

void SavingIndicator::sync()
{
    const QPalette &colors = palette();
    m_spinner->setColor(widget_palette::onInverseSurface(colors));
    QPalette textColors = m_text->palette();
    textColors.setColor(QPalette::WindowText, widget_palette::onInverseSurface(colors));
    m_text->setPalette(textColors);
    const bool show = m_listener.writes() > 0;
    if (show) {
        place();
        raise();
    }
    setVisible(show);
}

void SavingIndicator::place()
{
    const QSize size = sizeHint();
    setGeometry((parentWidget()->width() - size.width()) / 2, 12, size.width(), size.height());
}

bool SavingIndicator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return false;
}

void SavingIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = widget_palette::inverseSurface(palette());
    painter.setBrush(fill);
    const qreal radius = qMin(20.0, height() / 2.0);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}
