/*
 * Reads a product's price tiers, finds the tier that covers a term and words the tiers as a sample
 * calculation. Nothing here sorts or checks the list, so the order and values of the record carry
 * through to the lookup and the text.
 */
#include "features/credit/domain/rate_tier.h"

#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "features/credit/domain/credit_arithmetic.h"

#include <QStringList>

namespace {

// The example's capital: 1 000,00 MT.
constexpr qint64 kExampleCapitalCents = 100000;

} // namespace

QString RateTier::rateLabel() const
{
    return QString::number(double(rateBps) / 100.0, 'f', 2) + QLatin1Char('%');
}

Json RateTier::toJson() const
{
    Json json = Json::object();
    json["upTo"] = upTo;
    json["rateBps"] = rateBps;
    return json;
}

std::vector<RateTier> readRateTiers(const Json &record)
{
    std::vector<RateTier> tiers;
    // A tier whose upTo cannot be read stays in the list with 0: it covers no term of 1 or more,
    // yet tierExample still prints it.
    for (const Json &item : readObjects(record, "rate_tiers"))
        tiers.push_back({readWhole(item, "upTo").value_or(0), readWhole(item, "rateBps").value_or(0)});
    return tiers;
}

std::optional<RateTier> rateTierFor(const std::vector<RateTier> &tiers, qint64 term)
{
    // The bound is inclusive: with tiers up to 3 and 6, term 3 takes the first, 4 the second and 7
    // none. Stored as 6 then 3, the second tier would never be chosen.
    for (const RateTier &tier : tiers)
        if (tier.upTo >= term)
            return tier;
    return std::nullopt;
}

std::optional<QString> tierExample(const std::vector<RateTier> &tiers, const QString &unitWord)
{
    if (tiers.empty())
        return std::nullopt;
    QStringList parts;
    for (const RateTier &tier : tiers) {
        // rateBps × 100000 / 10000, exactly: ten cents per basis point.
        const qint64 interest = saturatingMultiply(tier.rateBps, kExampleCapitalCents / 10000);
        parts << QStringLiteral("devolve até ") + QString::number(tier.upTo) + QLatin1Char(' ') + unitWord
                     + QStringLiteral(" \u2192 paga ") + Money(interest).toString() + QStringLiteral(" de juros (total ")
                     + (Money(interest) + Money(kExampleCapitalCents)).toString() + QLatin1Char(')');
    }
    return QStringLiteral("Exemplo com ") + Money(kExampleCapitalCents).toString() + QStringLiteral(": ")
           + parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}
