#include "core/widgets/upper_case_formatter.h"

TextEditValue UpperCaseFormatter::formatEditUpdate(const TextEditValue &, const TextEditValue &newValue) const
{
    TextEditValue result = newValue;
    result.text = newValue.text.toUpper();
    // A letter whose capital is longer (ß) would move the end; keep the
    // selection inside the text.
    const int length = int(result.text.size());
    if (result.hasValidSelection()) {
        result.selectionBase = qMin(result.selectionBase, length);
        result.selectionExtent = qMin(result.selectionExtent, length);
    }
    return result;
}
