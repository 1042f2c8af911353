#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

// The modelled fields of a credit product, as one value: read from a write
// body (camelCase keys) over a starting point, checked field by field and
// across fields, and turned into the products table's columns.
namespace server {

class BodyReader;
class SqlRow;

struct ProductValues
{
    QString name;
    QString code;
    QString description;
    QString currency = u"MZN"_qs;
    QString productType = u"individual"_qs;
    QString status = u"active"_qs;
    qint64 annualRateBps = 0;
    QString ratePeriod = u"annual"_qs;
    QString interestMethod = u"declining_balance"_qs;
    QString paymentFrequency = u"monthly"_qs;
    qint64 minAmountCents = 0;
    qint64 maxAmountCents = 0;
    qint64 minMonths = 0;
    qint64 maxMonths = 0;
    QString termUnit = u"months"_qs;
    qint64 minTermDays = 0;
    qint64 maxTermDays = 0;
    Json rateTiers = Json::array();   // [{"upTo", "rateBps"}], strictly rising upTo
    Json fees = Json::array();
    Json penalties = Json::array();
    qint64 gracePeriodDays = 0;
    Json eligibilityRules = Json::object();
    bool lateInterestEnabled = false;
    qint64 lateInterestDailyBps = 0;
    qint64 lateToleranceDays = 0;
    qint64 latePenaltyCents = 0;
    std::optional<qint64> lateInterestCapBps;
};

// Largest amount a product may lend: ten thousand million meticais, far
// above any microcredit and far below what cent arithmetic could overflow.
inline constexpr qint64 kMaxProductAmountCents = 1'000'000'000'000;
// Rates in basis points: 0 to 1000 %.
inline constexpr qint64 kMaxRateBps = 100'000;

// The values of a stored product row.
ProductValues productValuesOf(const SqlRow &row);

// The body's keys read over `base` (the defaults when creating, the stored
// product when editing): a key present replaces the value whole (lists and
// the rules object included), null puts back the default, an absent key
// keeps the base value, except "lateInterestCapBps", whose absence means
// "no cap". "status" wins over "active"; "active" alone moves the status.
// Every refusal goes to `reader`; the checks across fields run on the result.
ProductValues readProductBody(BodyReader &reader, ProductValues base);

// Column name → value of every modelled field, in the table's order.
std::vector<std::pair<QString, QVariant>> productColumns(const ProductValues &values);

// The product's own refusal texts that the handler adds after its look-ups.
QString duplicateProductCodeMessage();
QString unknownProductTypeMessage();

} // namespace server
