#pragma once

#include "app/theme/text_style.h"

class QAbstractButton;
class QFrame;
class QWidget;

// The button styles the style sheet offers.
enum class ButtonVariant { filled, outlined, text, icon, elevated };

// Chooses the style of `button` and re-applies the style sheet to it.
void setButtonVariant(QAbstractButton *button, ButtonVariant variant);

// Marks an input as refused (red border) or accepted.
void setFieldError(QWidget *input, bool error);

// A flat card: surface fill and a hairline border.
void setCard(QFrame *frame);

// Gives `widget` the font and text colour of a text role, through its own
// style sheet (which replaces any the widget had). Call it again when the
// active theme changes.
void applyTextStyle(QWidget *widget, const TextStyle &style);

// Re-applies the style sheet after a dynamic property changed.
void repolish(QWidget *widget);
