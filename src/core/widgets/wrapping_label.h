#pragma once

#include "core/widgets/measured_label.h"

// A word-wrapped plain-text label, measured once per width.
class WrappingLabel : public MeasuredLabel
{
public:
    explicit WrappingLabel(const QString &text, QWidget *parent = nullptr);
};
