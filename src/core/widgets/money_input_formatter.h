#pragma once

#include "core/widgets/text_edit_value.h"

#include <optional>

// Keeps an amount input in the form 1.234,56 while the user types: a dot
// between thousands, a comma and always two decimals. Typed decimals replace
// the digits to their right, a deleted decimal becomes 0, a deleted comma
// takes the last integer digit with it, a second comma is refused, and an
// edit that would need more than ten integer digits is refused whole. The
// result is never empty or malformed: a cleared input reads 0,00.
class MoneyInputFormatter
{
public:
    TextEditValue formatEditUpdate(const TextEditValue &oldValue, const TextEditValue &newValue) const;
};

// The initial text of an amount input: empty for no amount, else the amount
// without unit (123456 gives 1.234,56).
QString moneyFieldText(std::optional<qint64> cents);
