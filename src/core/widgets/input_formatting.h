#pragma once

#include "core/widgets/text_edit_value.h"

#include <functional>

class QLineEdit;

// Rewrites what the user types into a line edit: after every edit by the
// user (typing, deleting, pasting, dropping, undo), `format` receives the
// value before and after the edit and returns the value to show. Text set by
// the program is left as it is.
using EditFormatter = std::function<TextEditValue(const TextEditValue &oldValue, const TextEditValue &newValue)>;

void attachFormatter(QLineEdit *edit, EditFormatter format);

// The formatter as a function, for attachFormatter.
template<typename Formatter>
EditFormatter editFormatter(Formatter formatter)
{
    return [formatter](const TextEditValue &oldValue, const TextEditValue &newValue) {
        return formatter.formatEditUpdate(oldValue, newValue);
    };
}
