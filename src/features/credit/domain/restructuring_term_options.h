#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/restructured_schedule.h"

#include <QList>
#include <QString>
#include <utility>
#include <vector>

// The new terms a restructuring may choose, offered by the credit products:
// a product without tiers offers its longest term at its monthly rate, a
// tiered product one term per tier at the tier's rate for the whole term.
struct RestructuringTermOption
{
    // days:rate:unit:count, the rate with two decimals ("90:5.00:months:3").
    QString key;
    QString label; // "Mensal · até 3 meses — 5.00% no período"
    qint64 termDays = 0;
    double ratePercent = 0;
    RestructuringRateBasis rateBasis = RestructuringRateBasis::Monthly;
};

// The options of `products` (raw product records) in product order; a key met
// again keeps its place and takes the later option.
std::vector<RestructuringTermOption> restructuringTermOptionList(const std::vector<Json> &products);

// The same as an ordered map from key to label.
QList<std::pair<QString, QString>> restructuringTermOptions(const std::vector<Json> &products);

// The product's rate as a percent per month: "annual_rate_bps" / 100, divided
// by 12 unless "rate_period" is "monthly".
double productMonthlyRate(const Json &product);
