/*
 * Flattens a credit product record into the plain fields a loan simulation works with. fromJson
 * takes the rate, term limits and tiers through CreditProduct and reads the other fields straight
 * from the record, filling in defaults. The remaining methods work on those fields: some pass them
 * to the shared schedule rules, others express the term limits in the product's own unit.
 */
#include "features/credit/domain/simulation_product.h"

#include "core/domain/json_reading.h"
#include "features/credit/domain/credit_product.h"
#include "features/credit/domain/loan_schedule_rules.h"

#include <QStringList>
#include <algorithm>

namespace {

// The percent of the first fee whose name (or, without one, its type)
// contains one of `keywords`; 0 when none does.
double feePercent(const std::vector<Json> &fees, const QStringList &keywords)
{
    for (const Json &fee : fees) {
        // The name is lowered before the search, so keywords must be given in lower case. The type
        // is used only when the fee has no name.
        const QString name = readPresentText(fee, "name").value_or(readText(fee, "type")).toLower();
        const bool matches = std::any_of(keywords.begin(), keywords.end(),
                                         [&name](const QString &keyword) { return name.contains(keyword); });
        if (!matches)
            continue;
        // The first key present decides, even if its value is unreadable: a bad "percentage" gives
        // 0 and "rate" is not tried.
        for (const char *key : {"percentage", "rate_percent", "rate"})
            if (!isMissing(fieldOf(fee, key)))
                return readNumber(fee, key).value_or(0);
        // A matching fee without a percentage ends the search, so later matching fees are not
        // looked at.
        return 0;
    }
    return 0;
}

} // namespace

SimulationProduct SimulationProduct::fromJson(const Json &object)
{
    const CreditProduct record(object);
    SimulationProduct product;
    product.id = readText(object, "id");
    product.name = readText(object, "name", QStringLiteral("Produto"));
    product.code = readText(object, "code");
    const Json &active = fieldOf(object, "active");
    // Only an explicit false or the status "inactive" switches a product off; a missing or
    // non-boolean flag leaves it on.
    product.active = !(active.is_boolean() && !active.get<bool>())
                     && readText(object, "status", QStringLiteral("active")) != QLatin1String("inactive");
    product.annualRateBps = record.annualRateBps();
    product.ratePeriod = readText(object, "rate_period", QStringLiteral("annual"));
    product.interestMethod = readText(object, "interest_method", QStringLiteral("declining_balance"));
    product.paymentFrequency = readText(object, "payment_frequency", QStringLiteral("monthly"));
    product.minMonths = record.minMonths();
    product.maxMonths = record.maxMonths();
    product.termUnit = record.termUnit();
    product.minTermDays = record.minTermDays();
    product.maxTermDays = record.maxTermDays();
    product.rateTiers = record.rateTiers();
    const std::vector<Json> fees = readObjects(object, "fees");
    // Keywords match anywhere in the name, so "admin" also finds "Administração". Each call scans
    // the full list, and one fee can count for both percentages if its name holds a keyword of
    // each.
    product.openingFeePercent =
        feePercent(fees, {QStringLiteral("abertura"), QStringLiteral("origination"), QStringLiteral("admin")});
    product.insurancePercent = feePercent(fees, {QStringLiteral("seguro"), QStringLiteral("insurance")});
    return product;
}

double SimulationProduct::periodRate() const
{
    // The leading :: reaches the free function; without it the method's own name would hide that
    // function. The next two methods do the same.
    return ::periodRate(ratePeriod, paymentFrequency, annualRateBps);
}

int SimulationProduct::periodsForMonths(qint64 months) const
{
    return ::periodsForMonths(paymentFrequency, months);
}

QDateTime SimulationProduct::dueDate(const QDateTime &start, int installment) const
{
    return ::dueDate(paymentFrequency, start, installment);
}

qint64 SimulationProduct::minTerm() const
{
    // Rounds up so that the shortest term offered still meets the minimum: 10 days become 2 weeks,
    // as 1 week would fall short.
    if (termUnit == QLatin1String("weeks"))
        return minTermDays / 7 + (minTermDays % 7 > 0 ? 1 : 0);
    return termUnit == QLatin1String("days") ? minTermDays : minMonths;
}

qint64 SimulationProduct::maxTerm() const
{
    // Rounds down so that the longest term stays within the limit: 20 days become 2 weeks. Integer
    // division cuts towards zero, so a negative remainder takes one more off, and -10 days give
    // -2.
    if (termUnit == QLatin1String("weeks"))
        return maxTermDays / 7 - (maxTermDays % 7 < 0 ? 1 : 0);
    return termUnit == QLatin1String("days") ? maxTermDays : maxMonths;
}

QString SimulationProduct::methodLabel() const
{
    // Any method text other than "flat" is labelled as declining balance.
    return interestMethod == QLatin1String("flat") ? QStringLiteral("Juro flat") : QStringLiteral("Saldo decrescente");
}
