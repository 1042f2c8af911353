/*
 * Builds the preview from the record and the draft passed in and keeps no state, so the caller
 * supplies the year and calls again after a change.
 */
#include "features/settings/presentation/panels/settings_sequence_preview.h"

#include "core/domain/json_reading.h"
#include "features/settings/domain/setting_validation.h"
#include "features/settings/presentation/records/settings_record_rules.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

int sequenceDigits(const Json &draft)
{
    const std::optional<double> number = readNumber(toJson(settingValueText(fieldOf(draft, "sequenceDigits"))));
    if (!number)
        return 6;
    // The fraction is dropped before the limits apply: 5.9 gives 5, 2 gives 4 and 12 gives 10.
    return int(std::clamp(std::trunc(*number), 4.0, 10.0));
}

} // namespace

QString sequencePreview(const Json &record, const Json &draft, int year)
{
    QStringList parts{recordValueText(record, QStringLiteral("prefix"))};
    if (readTrue(draft, "includeYear"))
        parts << QString::number(year).rightJustified(4, u'0');
    if (readTrue(draft, "includeBranch")) {
        // The branch part is left out while there is no branch at all, rather
        // than leaving an empty part between two hyphens.
        const std::vector<Json> branches = recordsOf(draft, QStringLiteral("branches"));
        if (!branches.empty())
            parts << recordValueText(branches.front(), QStringLiteral("code"));
    }
    // Prefix "CT", year 2025, no branch part, next number 42 and six digits give "CT-2025-000042".
    parts << recordValueText(record, QStringLiteral("next")).rightJustified(sequenceDigits(draft), u'0');
    return parts.join(u'-');
}
