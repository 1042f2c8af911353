/*
 * Each resize or font change cuts the kept full text anew to the label's current width, so
 * widening the label brings hidden words back; the shown text is never the source of the next cut.
 */
#include "features/notifications/presentation/one_line_label.h"

#include "core/widgets/elided_text.h"

#include <QEvent>
#include <QFontMetrics>

OneLineLabel::OneLineLabel(QString text, QWidget *parent) : QLabel(parent), m_text(std::move(text))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setToolTip(m_text);
    refit();
}

QSize OneLineLabel::minimumSizeHint() const
{
    return QSize(0, QFontMetrics(font()).height());
}

QSize OneLineLabel::sizeHint() const
{
    // Measures the full text, not the shown one: with the cut text the hint would shrink after
    // each cut and a layout could not learn the width the label needs.
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(m_text), metrics.height());
}

void OneLineLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refit();
}

void OneLineLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        refit();
}

void OneLineLabel::refit()
{
    const QFontMetrics metrics(font());
    // Before the first layout the label has no width of its own: show it whole.
    const int width = testAttribute(Qt::WA_Resized) ? contentsRect().width() : metrics.horizontalAdvance(m_text);
    setText(elided_text::fit(m_text, width, [&metrics](const QString &text) { return metrics.horizontalAdvance(text); }));
}
