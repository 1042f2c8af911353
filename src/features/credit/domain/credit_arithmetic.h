#pragma once

#include <QtGlobal>

// Arithmetic guards for figures read from records: a corrupt or hostile value
// must give a bounded result, never an overflow.

// `value` rounded to the nearest whole number, halves away from zero, held
// inside the 64-bit range; NaN gives 0.
qint64 roundHalfAway(double value);

// `left` × `right`, held at the ends of the 64-bit range instead of wrapping.
qint64 saturatingMultiply(qint64 left, qint64 right);

// `value` held between `low` and `high`; `high` wins when the two cross.
qint64 boundedTo(qint64 value, qint64 low, qint64 high);
