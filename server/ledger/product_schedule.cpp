/*
 * Loads a product's row and turns it into the ScheduleProduct that schedules are computed from.
 * Columns are read by name, so a row from another query works too, as long as it selects the ones
 * read here.
 */
#include "server/ledger/product_schedule.h"

#include "server/storage/transaction.h"

namespace server {

QString scheduleProductColumns()
{
    return u"id, name, status, currency, term_unit, rate_period, interest_method, payment_frequency, annual_rate_bps, "
           "min_amount_cents, max_amount_cents, min_months, max_months, min_term_days, max_term_days, rate_tiers"_qs;
}

ScheduleProduct scheduleProductOf(const SqlRow &product)
{
    ScheduleProduct schedule;
    schedule.termUnit = product.text(u"term_unit"_qs);
    schedule.ratePeriod = product.text(u"rate_period"_qs);
    schedule.interestMethod = product.text(u"interest_method"_qs);
    schedule.paymentFrequency = product.text(u"payment_frequency"_qs);
    schedule.annualRateBps = product.whole(u"annual_rate_bps"_qs);
    schedule.minMonths = product.whole(u"min_months"_qs);
    schedule.maxMonths = product.whole(u"max_months"_qs);
    // readRateTiers is given a record with a `rate_tiers` member, so the stored text is parsed and
    // wrapped in one. Parsing does not throw: text that is not JSON comes back discarded and is
    // replaced by an empty list.
    Json record = Json::object();
    record["rate_tiers"] = Json::parse(product.utf8(product.indexOf(u"rate_tiers"_qs)), nullptr, false);
    if (record["rate_tiers"].is_discarded())
        record["rate_tiers"] = Json::array();
    schedule.rateTiers = readRateTiers(record);
    return schedule;
}

std::optional<SqlRow> findScheduleProduct(Transaction &tx, const QString &organizationId, const QString &id)
{
    // Both conditions are needed: an id that belongs to another organisation finds nothing.
    return tx.one(u"SELECT "_qs + scheduleProductColumns() + u" FROM products WHERE id = ? AND organization_id = ?"_qs,
                  {id, organizationId});
}

} // namespace server
