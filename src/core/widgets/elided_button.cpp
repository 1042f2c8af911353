/*
 * Keeps the whole label in m_label while the inherited text() holds what is shown, which refit()
 * recomputes after a resize or a change of font or style. The size hints are built from m_label
 * and not from text(), so cutting the label does not shrink the room the button asks for next
 * time.
 */
#include "core/widgets/elided_button.h"

#include "core/widgets/elided_text.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>

ElidedButton::ElidedButton(const QString &label, QWidget *parent) : QPushButton(label, parent), m_label(label)
{
    // Set once from the whole label, so it stays complete when refit() shortens the visible text.
    setAccessibleName(label);
}

QSize ElidedButton::sizeFor(const QString &label) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = label;
    const QSize contents = fontMetrics().size(Qt::TextShowMnemonic, label);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
}

QSize ElidedButton::sizeHint() const
{
    return sizeFor(m_label);
}

QSize ElidedButton::minimumSizeHint() const
{
    // The narrowest useful button shows just the ellipsis; the height stays that of the whole
    // label.
    return {sizeFor(elided_text::ellipsis).width(), sizeHint().height()};
}

void ElidedButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    refit();
}

void ElidedButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        refit();
}

void ElidedButton::refit()
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
    const QFontMetrics metrics = fontMetrics();
    const QString shown = elided_text::fit(m_label, room,
                                           [&metrics](const QString &text) { return metrics.horizontalAdvance(text); });
    if (shown != text())
        setText(shown);
    setToolTip(shown == m_label ? QString() : m_label);
}
