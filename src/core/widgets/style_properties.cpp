/*
 * Sets a dynamic property and polishes the widget again, since style sheet selectors on properties
 * are not re-evaluated by the change alone.
 */
#include "core/widgets/style_properties.h"

#include <QStyle>
#include <QWidget>

void setStyleProperty(QWidget *widget, const char *name, const QVariant &value)
{
    if (widget->property(name) == value)
        return;
    widget->setProperty(name, value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void setButtonVariant(QWidget *button, const char *variant)
{
    setStyleProperty(button, "variant", QString::fromLatin1(variant));
}
