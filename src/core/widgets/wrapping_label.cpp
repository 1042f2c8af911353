/*
 * Builds a measured label with word wrap on from the start.
 */
#include "core/widgets/wrapping_label.h"

WrappingLabel::WrappingLabel(const QString &text, QWidget *parent) : MeasuredLabel(text, parent)
{
    setWordWrap(true);
}
