/*
 * Creates the message line of a form field and switches it together with the error mark of its
 * input.
 */
#include "core/widgets/field_message.h"

#include "core/widgets/style_properties.h"
#include "core/widgets/widget_fonts.h"

#include <QLabel>

QLabel *fieldMessageLabel(const QString &objectName, QWidget *parent)
{
    auto *line = new QLabel(parent);
    if (!objectName.isEmpty())
        line->setObjectName(objectName);
    // Keeps characters that look like markup in a message from being interpreted.
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    setDesignFont(line, 12);
    line->setForegroundRole(QPalette::BrightText);
    line->hide();
    return line;
}

void showFieldMessage(QLabel *line, QWidget *input, const std::optional<QString> &message)
{
    line->setText(message.value_or(QString()));
    // Presence decides, not content: an empty string still shows the line and marks the input.
    line->setVisible(message.has_value());
    if (input)
        setStyleProperty(input, "error", message.has_value());
}
