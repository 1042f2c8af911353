/*
 * Divides a width among columns in order of claim: fixed values first, then natural widths, then
 * proportional shares of the rest. One pass gathers the totals and later passes settle the natural
 * and proportional columns from them. `natural` and `minimum` are read by column index, so they
 * must line up with `columns`.
 */
#include "doc/column_widths.h"

#include <algorithm>

namespace doc {

std::vector<qreal> resolveColumnWidths(const std::vector<ColumnWidth> &columns, const std::vector<qreal> &natural,
                                       const std::vector<qreal> &minimum, qreal available, bool fill)
{
    const size_t count = columns.size();
    std::vector<qreal> widths(count, 0);
    qreal fixedTotal = 0;
    qreal naturalTotal = 0;
    qreal minimumTotal = 0;
    qreal shares = 0;
    for (size_t i = 0; i < count; ++i) {
        switch (columns[i].kind) {
        case ColumnWidth::Kind::fixed:
            widths[i] = std::max<qreal>(columns[i].value, 0);
            fixedTotal += widths[i];
            break;
        case ColumnWidth::Kind::natural:
            widths[i] = natural[i];
            naturalTotal += natural[i];
            // A minimum above the natural width counts as the natural width, which keeps the slack
            // below from going negative.
            minimumTotal += std::min(minimum[i], natural[i]);
            break;
        case ColumnWidth::Kind::proportional: shares += std::max<qreal>(columns[i].value, 0); break;
        }
    }
    const qreal room = std::max<qreal>(available - fixedTotal, 0);
    if (naturalTotal > room) {
        // Shrink natural columns: first down to their minimum, then below it.
        const qreal slack = naturalTotal - minimumTotal;
        for (size_t i = 0; i < count; ++i) {
            if (columns[i].kind != ColumnWidth::Kind::natural)
                continue;
            const qreal least = std::min(minimum[i], natural[i]);
            // Naturals 60 and 80 with minimums 20 and 40 in room 100: the slack is 80 and 40 is
            // left above the minimums, giving 40 and 60. In room 30 the minimums are halved to 10
            // and 20.
            if (minimumTotal <= room)
                widths[i] = slack > 0 ? least + (natural[i] - least) * (room - minimumTotal) / slack : least;
            else
                widths[i] = minimumTotal > 0 ? least * room / minimumTotal : room / count;
        }
        naturalTotal = room;
    }
    // After a shrink this is 0, so proportional columns get no width and natural ones do not grow.
    const qreal left = std::max<qreal>(room - naturalTotal, 0);
    if (shares > 0) {
        for (size_t i = 0; i < count; ++i) {
            if (columns[i].kind == ColumnWidth::Kind::proportional)
                widths[i] = left * std::max<qreal>(columns[i].value, 0) / shares;
        }
    } else if (fill && left > 0 && naturalTotal > 0) {
        for (size_t i = 0; i < count; ++i) {
            if (columns[i].kind == ColumnWidth::Kind::natural)
                widths[i] += left * widths[i] / naturalTotal;
        }
    }
    return widths;
}

} // namespace doc
