/*
 * Converts a request's term into the product's unit and finds the rate tier that covers it, from
 * tiers stored as JSON text.
 */
#include "server/resources/requests/request_terms_rules.h"

namespace server {

qint64 termInProductUnit(const QString &termUnit, qint64 months, std::optional<qint64> termDays)
{
    if (termUnit == u"days")
        return termDays.value_or(0);
    // Part weeks are dropped: 20 days give 2.
    if (termUnit == u"weeks")
        return termDays.value_or(0) / 7;
    return months;
}

std::vector<PricingTier> readPricingTiers(const QString &storedTiers)
{
    std::vector<PricingTier> tiers;
    // With exceptions switched off, malformed text parses to a discarded value, which is not an
    // array and so gives no tiers.
    const Json list = Json::parse(storedTiers.toStdString(), nullptr, false);
    if (!list.is_array())
        return tiers;
    for (const Json &item : list) {
        if (!item.is_object() || !item.contains("upTo") || !item.contains("rateBps"))
            continue;
        const Json &upTo = item.at("upTo");
        const Json &rate = item.at("rateBps");
        if (!upTo.is_number_integer() || !rate.is_number_integer())
            continue;
        tiers.push_back({upTo.get<qint64>(), rate.get<qint64>()});
    }
    return tiers;
}

std::optional<PricingTier> tierFor(const std::vector<PricingTier> &tiers, qint64 term)
{
    // With upTo 30 then 90, a term of 30 takes the first, 31 the second, and 91 has none. Nothing
    // is sorted here, so a larger upTo stored first would win.
    for (const PricingTier &tier : tiers) {
        if (tier.upTo >= term)
            return tier;
    }
    return std::nullopt;
}

} // namespace server
