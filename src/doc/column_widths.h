#pragma once

#include "doc/styles.h"

#include <vector>

namespace doc {

// The widths of a table's columns (or a row's cells) in `available` points.
// Fixed columns take their value. Natural columns take their natural width;
// when fixed and natural columns do not fit, natural columns shrink towards
// their minimum in proportion to the room each can give, and below that
// every natural column shrinks in proportion to its minimum. Proportional
// columns share what is left by their values. Without proportional columns
// and with `fill`, natural columns grow in proportion to their natural
// widths until the columns span `available`.
std::vector<qreal> resolveColumnWidths(const std::vector<ColumnWidth> &columns, const std::vector<qreal> &natural,
                                       const std::vector<qreal> &minimum, qreal available, bool fill);

} // namespace doc
