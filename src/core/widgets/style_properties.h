#pragma once

#include <QByteArray>
#include <QVariant>

class QWidget;

// The dynamic properties through which the application's style sheet styles
// a control (a button's "variant", an input's "error"). Setting one
// re-polishes the widget so that the new look shows at once.
void setStyleProperty(QWidget *widget, const char *name, const QVariant &value);

// "filled", "outlined", "text", "icon" or "elevated".
void setButtonVariant(QWidget *button, const char *variant);
