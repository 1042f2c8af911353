/*
 * Builds a rounded card around one word-wrapped label, both owned through Qt's parent chain.
 */
#include "features/workspace/presentation/records/message_card.h"

#include "core/widgets/rounded_panel.h"

#include <QLabel>
#include <QVBoxLayout>

QWidget *messageCard(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *card = new RoundedPanel(parent);
    card->setObjectName(objectName);
    card->setRadius(16);
    card->setFill(card->palette().color(QPalette::Base));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 24);
    auto *label = new QLabel(text, card);
    // Without this, QLabel guesses the format and would render text that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
    return card;
}
