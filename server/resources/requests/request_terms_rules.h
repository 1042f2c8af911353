#pragma once

#include "core/domain/json.h"

#include <QString>
#include <optional>

// How a product prices a term: the term in the product's own unit and the
// rate tier that covers it (the first in stored order whose upTo reaches it).
namespace server {

struct PricingTier
{
    qint64 upTo = 0;
    qint64 rateBps = 0;
};

// The term in the product's unit: months for "months" products, else the
// days (or whole weeks) of term_days.
qint64 termInProductUnit(const QString &termUnit, qint64 months, std::optional<qint64> termDays);
// The stored rate_tiers text ("[{"upTo", "rateBps"}, …]"); items that are no
// such pair are skipped.
std::vector<PricingTier> readPricingTiers(const QString &storedTiers);
std::optional<PricingTier> tierFor(const std::vector<PricingTier> &tiers, qint64 term);

} // namespace server
