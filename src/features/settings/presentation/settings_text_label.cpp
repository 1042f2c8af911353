/*
 * Sets the format explicitly, because a QLabel left alone guesses whether text is markup.
 */
#include "features/settings/presentation/settings_text_label.h"

#include <QLabel>

QLabel *settingsTextLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
