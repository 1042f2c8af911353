/*
 * Shows a timed message over the bottom of the parent widget. showMessage() sets the text,
 * positions the bar and starts a single-shot timer that hides it. An event filter on the parent
 * repositions the bar on resize while it is visible.
 */
#include "core/widgets/snack_bar.h"

#include "core/widgets/widget_palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

SnackBar::SnackBar(QWidget *parent, std::chrono::milliseconds duration) : QWidget(parent)
{
    setObjectName(QStringLiteral("snackBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("snackBarText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    row->addWidget(m_text);
    m_timer.setSingleShot(true);
    m_timer.setInterval(duration);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    // The parent must not be null: it is used here and again in place().
    parent->installEventFilter(this);
    hide();
}

void SnackBar::showMessage(const QString &message)
{
    hide();
    QPalette colors = m_text->palette();
    // Read for each message, so a changed palette reaches the text the next time one is shown.
    colors.setColor(QPalette::WindowText, widget_palette::onInverseSurface(palette()));
    m_text->setPalette(colors);
    m_text->setText(message);
    // Comes after setText(), because the height depends on how the new text wraps.
    place();
    show();
    raise();
    // Restarts a timer already running, so a replacement message gets the full duration.
    m_timer.start();
}

QString SnackBar::message() const
{
    return isVisible() ? m_text->text() : QString();
}

void SnackBar::place()
{
    QWidget *host = parentWidget();
    // Leaves 16 pixels on each side, up to a width of 560: a host 400 wide gives 368 at x 16, one
    // 800 wide gives 560 at x 120.
    const int width = qMin(host->width() - 32, 560);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - height - 16, width, height);
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    // Lets the parent handle its own events as usual.
    return false;
}

void SnackBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(widget_palette::inverseSurface(palette()));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}
