#pragma once

#include "core/widgets/text_edit_value.h"

// Capital letters while typing; the selection stays where it was.
class UpperCaseFormatter
{
public:
    TextEditValue formatEditUpdate(const TextEditValue &oldValue, const TextEditValue &newValue) const;
};
