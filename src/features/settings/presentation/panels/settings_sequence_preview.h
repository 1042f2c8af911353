#pragma once

#include "core/domain/json.h"

#include <QString>

// The number a sequence record gives next, as documents will carry it: the
// prefix, the year (when the draft includes it), the first branch's code
// (when the draft includes it and has a branch), and the next number padded
// with zeros to the draft's digits (4 to 10, 6 when unreadable), joined
// with "-". A number longer than the digits stays whole.
QString sequencePreview(const Json &record, const Json &draft, int year);
