#include "app/theme/widgets/theme_properties.h"

#include "app/theme/color_rules.h"

#include <QAbstractButton>
#include <QFrame>
#include <QStyle>
#include <QVariant>

namespace {

QString variantName(ButtonVariant variant)
{
    switch (variant) {
    case ButtonVariant::filled: return QStringLiteral("filled");
    case ButtonVariant::outlined: return QStringLiteral("outlined");
    case ButtonVariant::text: return QStringLiteral("text");
    case ButtonVariant::icon: return QStringLiteral("icon");
    case ButtonVariant::elevated: return QStringLiteral("elevated");
    }
    return QStringLiteral("outlined");
}

} // namespace

void repolish(QWidget *widget)
{
    // A widget not polished yet reads its properties at its first polish,
    // when it is shown or measured: polishing it now would only polish it twice.
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void setButtonVariant(QAbstractButton *button, ButtonVariant variant)
{
    button->setProperty("variant", variantName(variant));
    repolish(button);
}

void setFieldError(QWidget *input, bool error)
{
    if (input->property("error").toBool() == error)
        return;
    input->setProperty("error", error);
    repolish(input);
}

void setCard(QFrame *frame)
{
    frame->setProperty("card", true);
    repolish(frame);
}

void applyTextStyle(QWidget *widget, const TextStyle &style)
{
    // Under an application style sheet a palette or font set on the widget is
    // put back to what the first polish found whenever the widget is polished
    // again; the widget's own sheet holds. Letter spacing, which sheets lack,
    // comes with the font.
    widget->setFont(style.font());
    // A bare declaration list is first tried, and refused, as a whole sheet
    // before Qt parses it again as the widget's own rule: written as that
    // rule, it is parsed once each time the widget is polished.
    widget->setStyleSheet(QStringLiteral("* { color: %1; font-family: \"%2\"; font-size: %3px; font-weight: %4; }")
                              .arg(styleSheetColor(style.color), style.family)
                              .arg(qMax(1, qRound(style.size)))
                              .arg(style.weight));
}
