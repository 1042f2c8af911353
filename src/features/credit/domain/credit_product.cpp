/*
 * Wraps a product's JSON record and reads each figure from it on demand, with a default for most
 * of those the record lacks. The same readings feed two outputs: Portuguese labels such as term(),
 * rate() and lateInterest(), and payload(), which writes a camelCase request body. The record
 * holds amounts in cents and rates in basis points, while min() and max() give whole units.
 */
#include "features/credit/domain/credit_product.h"

#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "features/credit/domain/credit_arithmetic.h"

#include <QStringList>
#include <cmath>

namespace {

Json listOf(const Json &record, std::string_view key)
{
    // Anything but a list becomes an empty one, so payload() writes an array in either case.
    const Json &value = fieldOf(record, key);
    return value.is_array() ? value : Json::array();
}

// Days in one unit of a term.
int unitDays(const QString &termUnit)
{
    // Any unit other than days and weeks counts as 30 days, in step with termUnitLabel, which
    // calls the same units "meses".
    if (termUnit == QLatin1String("days"))
        return 1;
    if (termUnit == QLatin1String("weeks"))
        return 7;
    return 30;
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

CreditProduct::CreditProduct() : m_data(Json::object()) {}

// A value that is not an object is replaced by an empty one, so m_data is an object from the start
// and the readers fall back on their defaults.
CreditProduct::CreditProduct(Json data) : m_data(data.is_object() ? std::move(data) : Json::object()) {}

QString CreditProduct::id() const { return readText(m_data, "id"); }
QString CreditProduct::name() const { return readText(m_data, "name"); }
QString CreditProduct::code() const { return readText(m_data, "code"); }
QString CreditProduct::description() const { return readText(m_data, "description"); }
QString CreditProduct::currency() const { return readText(m_data, "currency", QStringLiteral("MZN")); }
QString CreditProduct::typeCode() const { return readText(m_data, "product_type", QStringLiteral("individual")); }

QString CreditProduct::statusValue() const
{
    // A status text wins over the "active" flag, which is looked at only when there is no such
    // text.
    if (const auto status = readPresentText(m_data, "status"))
        return *status;
    return readTrue(m_data, "active") ? QStringLiteral("active") : QStringLiteral("inactive");
}

QString CreditProduct::status() const
{
    // Any value other than the two tested reads as "Activo".
    const QString value = statusValue();
    if (value == QLatin1String("draft"))
        return QStringLiteral("Rascunho");
    if (value == QLatin1String("inactive"))
        return QStringLiteral("Inactivo");
    return QStringLiteral("Activo");
}

qint64 CreditProduct::annualRateBps() const { return readWhole(m_data, "annual_rate_bps").value_or(0); }

QString CreditProduct::period() const
{
    // A missing period reads as annual, matching the default that payload() sends.
    return readText(m_data, "rate_period") == QLatin1String("monthly") ? QStringLiteral("Mensal")
                                                                        : QStringLiteral("Anual");
}

QString CreditProduct::frequency() const
{
    return paymentFrequencyLabel(readText(m_data, "payment_frequency", QStringLiteral("monthly")));
}

QString paymentFrequencyLabel(const QString &code)
{
    // The credit list rows use these labels too. A code that is not tested, "monthly" among them,
    // reads as "Mensal".
    if (code == QLatin1String("weekly"))
        return QStringLiteral("Semanal");
    if (code == QLatin1String("biweekly"))
        return QStringLiteral("Quinzenal");
    if (code == QLatin1String("quarterly"))
        return QStringLiteral("Trimestral");
    return QStringLiteral("Mensal");
}

double CreditProduct::min() const { return readNumber(m_data, "min_amount_cents").value_or(0) / 100.0; }
double CreditProduct::max() const { return readNumber(m_data, "max_amount_cents").value_or(0) / 100.0; }
qint64 CreditProduct::minMonths() const { return readWhole(m_data, "min_months").value_or(1); }
qint64 CreditProduct::maxMonths() const { return readWhole(m_data, "max_months").value_or(1); }
QString CreditProduct::termUnit() const { return readText(m_data, "term_unit", QStringLiteral("months")); }

QString CreditProduct::termUnitLabel() const
{
    const QString unit = termUnit();
    if (unit == QLatin1String("days"))
        return QStringLiteral("dias");
    if (unit == QLatin1String("weeks"))
        return QStringLiteral("semanas");
    return QStringLiteral("meses");
}

qint64 CreditProduct::minTermDays() const
{
    // Days given by the record win. Otherwise a month counts as 30 days, so 12 months give 360;
    // the multiplication saturates because the month count comes straight from the record.
    if (const auto days = readWhole(m_data, "min_term_days"))
        return *days;
    return saturatingMultiply(minMonths(), 30);
}

qint64 CreditProduct::maxTermDays() const
{
    if (const auto days = readWhole(m_data, "max_term_days"))
        return *days;
    return saturatingMultiply(maxMonths(), 30);
}

QString CreditProduct::term() const
{
    // Terms are held in days and shown in the product's unit: 90 to 360 days read "3–12 meses",
    // and 14 to 56 days in weeks read "2–8 semanas". A double keeps the division from truncating,
    // so 45 days in months is 1.5 and rounds to 2.
    const double days = unitDays(termUnit());
    const qint64 from = roundHalfAway(double(minTermDays()) / days);
    const qint64 to = roundHalfAway(double(maxTermDays()) / days);
    return QString::number(from) + QChar(0x2013) + QString::number(to) + QLatin1Char(' ') + termUnitLabel();
}

std::vector<RateTier> CreditProduct::rateTiers() const { return readRateTiers(m_data); }

QString CreditProduct::rate() const
{
    const std::vector<RateTier> tiers = rateTiers();
    // Tiers, when there are any, replace the single rate in the label. Without them, 2400 basis
    // points and no period read "24.00% anual".
    if (tiers.empty())
        return twoDecimals(double(annualRateBps()) / 100.0) + QStringLiteral("% ") + period().toLower();
    const QString unitLabel = termUnitLabel();
    QStringList parts;
    // The tier's limit is printed in the product's term unit as it stands, with no conversion: a
    // limit of 6 on a monthly product starts "até 6 meses: ".
    for (const RateTier &tier : tiers)
        parts << QStringLiteral("até ") + QString::number(tier.upTo) + QLatin1Char(' ') + unitLabel
                     + QStringLiteral(": ") + tier.rateLabel();
    return parts.join(QStringLiteral(" \u00b7 "));
}

Json CreditProduct::fees() const { return listOf(m_data, "fees"); }
Json CreditProduct::penalties() const { return listOf(m_data, "penalties"); }
qint64 CreditProduct::gracePeriodDays() const { return readWhole(m_data, "grace_period_days").value_or(0); }
Json CreditProduct::eligibilityRules() const { return readObject(m_data, "eligibility_rules"); }
bool CreditProduct::lateInterestEnabled() const { return readTrue(m_data, "late_interest_enabled"); }
qint64 CreditProduct::lateInterestDailyBps() const { return readWhole(m_data, "late_interest_daily_bps").value_or(0); }
qint64 CreditProduct::lateToleranceDays() const { return readWhole(m_data, "late_tolerance_days").value_or(0); }
qint64 CreditProduct::latePenaltyCents() const { return readWhole(m_data, "late_penalty_cents").value_or(0); }
// Stays optional where the other late figures default to 0, so that no cap and a cap of 0 remain
// distinct; payload() leaves the key out when there is none.
std::optional<qint64> CreditProduct::lateInterestCapBps() const { return readWhole(m_data, "late_interest_cap_bps"); }
qint64 CreditProduct::version() const { return readWhole(m_data, "version").value_or(1); }

QString CreditProduct::lateInterest() const
{
    // Switched off, late interest hides its figures even when the record still holds them.
    // Switched on, 50 basis points, no penalty and 3 days of tolerance read "0.50%/dia após 3
    // dia(s)".
    if (!lateInterestEnabled())
        return QStringLiteral("Sem mora");
    QStringList parts;
    if (const qint64 daily = lateInterestDailyBps(); daily > 0)
        parts << twoDecimals(double(daily) / 100.0) + QStringLiteral("%/dia");
    if (const qint64 penalty = latePenaltyCents(); penalty > 0)
        parts << QStringLiteral("multa ") + Money(penalty).toString();
    QString label = parts.join(QStringLiteral(" + "));
    if (const qint64 tolerance = lateToleranceDays(); tolerance >= 1)
        label += QStringLiteral(" após ") + QString::number(tolerance) + QStringLiteral(" dia(s)");
    return label;
}

Json CreditProduct::payload() const
{
    // Defaults are written in place of missing values, so the body has the same keys whatever the
    // record held, "lateInterestCapBps" being the one exception. The id, the status and the
    // version are not part of it.
    Json body = Json::object();
    body["name"] = toJson(name());
    body["code"] = toJson(code());
    body["description"] = toJson(description());
    body["annualRateBps"] = annualRateBps();
    // min() and max() divide cents by 100, and multiplying back can land just under the whole
    // number: 0.29 × 100.0 gives 28.999999999999996. Rounding restores 29 where truncation would
    // lose a cent.
    body["minAmountCents"] = roundHalfAway(min() * 100.0);
    body["maxAmountCents"] = roundHalfAway(max() * 100.0);
    body["minMonths"] = minMonths();
    body["maxMonths"] = maxMonths();
    body["currency"] = toJson(currency());
    body["productType"] = toJson(readText(m_data, "product_type", QStringLiteral("individual")));
    // The codes are read from the record because period() and frequency() give Portuguese labels.
    // The defaults here must stay in step with those the label readers use.
    body["ratePeriod"] = toJson(readText(m_data, "rate_period", QStringLiteral("annual")));
    body["interestMethod"] = toJson(readText(m_data, "interest_method", QStringLiteral("declining_balance")));
    body["paymentFrequency"] = toJson(readText(m_data, "payment_frequency", QStringLiteral("monthly")));
    body["fees"] = fees();
    body["penalties"] = penalties();
    body["gracePeriodDays"] = gracePeriodDays();
    body["eligibilityRules"] = eligibilityRules();
    body["termUnit"] = toJson(termUnit());
    // Sent even when the record has only months, which the reader then converts at 30 days each.
    body["minTermDays"] = minTermDays();
    body["maxTermDays"] = maxTermDays();
    Json tiers = Json::array();
    // Each tier is read into a RateTier and written out again, so the body carries the form
    // toJson() gives and not the record's own.
    for (const RateTier &tier : rateTiers())
        tiers.push_back(tier.toJson());
    body["rateTiers"] = std::move(tiers);
    body["lateInterestEnabled"] = lateInterestEnabled();
    body["lateInterestDailyBps"] = lateInterestDailyBps();
    body["lateToleranceDays"] = lateToleranceDays();
    body["latePenaltyCents"] = latePenaltyCents();
    if (const auto cap = lateInterestCapBps())
        body["lateInterestCapBps"] = *cap;
    return body;
}
