#pragma once

#include "core/domain/json.h"

#include <QString>
#include <optional>
#include <vector>

// One price of a tiered product: a credit repaid within `upTo` units of the
// product's term unit pays `rateBps` of its capital as interest, once for the
// whole term, not per period.
struct RateTier
{
    qint64 upTo = 0;
    qint64 rateBps = 0; // 100 = 1 %

    // 1250 gives "12.50%": two decimals and a decimal point, whatever the language.
    QString rateLabel() const;
    // {"upTo": …, "rateBps": …}
    Json toJson() const;

    friend bool operator==(const RateTier &, const RateTier &) = default;
};

// The tiers of a record's "rate_tiers" list in stored order; items that are
// no objects are skipped, unreadable whole numbers read 0.
std::vector<RateTier> readRateTiers(const Json &record);

// The first tier, in list order, whose `upTo` reaches `term`. The list is not
// sorted first: the stored order decides.
std::optional<RateTier> rateTierFor(const std::vector<RateTier> &tiers, qint64 term);

// The product form's worked example on a capital of 1 000,00 MT, one part per
// tier; nothing for no tiers. `unitWord` is used as given (never singular).
std::optional<QString> tierExample(const std::vector<RateTier> &tiers, const QString &unitWord);
