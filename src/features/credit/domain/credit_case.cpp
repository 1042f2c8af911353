/*
 * Turns a credit request or a loan record into one list row. fromJson reads the fields with
 * fallbacks, so a sparse record still gives a row, and `worksOnLoans` changes only where the
 * identifier and the amount come from. The status is read first because the attention flag, the
 * label and the timeline step are derived from it.
 */
#include "features/credit/domain/credit_case.h"

#include "core/domain/json_reading.h"
#include "core/domain/record_code.h"
#include "features/credit/domain/credit_identifiers.h"
#include "features/credit/domain/credit_product.h"
#include "features/credit/domain/credit_stage_rules.h"

namespace {

// The frequency a loan is repaid at and its applied rate per the product's
// rate period: each loan shows its own terms, never one line for all.
QString creditLineOf(const Json &object)
{
    const QString frequency = readText(object, "payment_frequency");
    const std::optional<qint64> rateBps = readWhole(object, "rate_bps");
    // Both are needed: a frequency without a rate, or a rate without a frequency, leaves the line
    // empty.
    if (frequency.isEmpty() || !rateBps)
        return {};
    // Basis points as a percentage with a decimal comma and no trailing zeros.
    QString rate = QString::number(double(*rateBps) / 100.0, 'f', 2);
    // 250 gives "2.50" and then "2.5"; 300 gives "3.00" and ends as "3". The loop stops once the
    // point is gone, so 1000 ends as "10" and does not lose its own zero.
    while (rate.contains(u'.') && (rate.endsWith(u'0') || rate.endsWith(u'.')))
        rate.chop(1);
    // The comma comes in after the trimming, which looks for a point.
    rate.replace(u'.', u',');
    // Any period other than "monthly", a missing one included, reads as yearly.
    const bool monthly = readText(object, "rate_period") == QLatin1String("monthly");
    return paymentFrequencyLabel(frequency) + QStringLiteral(" · ") + rate + (monthly ? QStringLiteral("% ao mês") : QStringLiteral("% ao ano"));
}

// The text of the first key that has one, else `fallback`.
QString firstText(const Json &object, std::initializer_list<std::string_view> keys, const QString &fallback)
{
    for (const std::string_view key : keys)
        if (const auto text = readPresentText(object, key))
            return *text;
    return fallback;
}

double amountOf(const Json &object, bool worksOnLoans)
{
    // The record holds cents and the row whole units: 1250050 gives 12500.5. A missing amount
    // gives 0.
    if (!worksOnLoans)
        return readNumber(object, "amount_cents").value_or(0) / 100.0;
    // A present balance wins, even at 0: a paid loan shows nothing owed.
    const std::string_view key = isMissing(fieldOf(object, "balance_cents")) ? "principal_cents" : "balance_cents";
    return readNumber(object, key).value_or(0) / 100.0;
}

} // namespace

CreditCase CreditCase::fromJson(const Json &object, bool worksOnLoans)
{
    CreditCase result;
    result.status = firstText(object, {"stage", "status"}, QString());
    // Key order matters when a record holds several identifiers: a request tries its "request_id"
    // forms first and plain "id" last, while a loan starts from "id". Only a UUID is accepted, so
    // a numeric "id" is passed over and the search goes on.
    result.id = worksOnLoans
                    ? creditRecordIdentifier(object, {QStringLiteral("id"), QStringLiteral("uuid"),
                                                      QStringLiteral("loan_id"), QStringLiteral("loanId")})
                    : creditRecordIdentifier(object, {QStringLiteral("request_id"), QStringLiteral("requestId"),
                                                      QStringLiteral("credit_request_id"),
                                                      QStringLiteral("creditRequestId"), QStringLiteral("uuid"),
                                                      QStringLiteral("id")});
    result.version = readWhole(object, "version").value_or(1);
    result.code = recordCode(object);
    result.clientName = firstText(object, {"client_name", "name"}, QStringLiteral("Cliente"));
    result.amount = amountOf(object, worksOnLoans);
    result.months = readWhole(object, "months").value_or(0);
    result.officer = firstText(object, {"officer_name", "created_by_name"}, QStringLiteral("Equipa de crédito"));
    result.attention = needsAttention(result.status);
    // A record without a product name shows its currency before falling back to the general word.
    result.product = firstText(object, {"product_name", "currency"}, QStringLiteral("Crédito"));
    result.updatedAt = firstText(object, {"updated_at", "created_at"}, QString());
    result.reason = readText(object, "reason");
    result.creditLine = creditLineOf(object);
    result.paymentsCount = readWhole(object, "payments_count").value_or(0);
    result.settledInstallments = readWhole(object, "settled_installments").value_or(0);
    result.totalInstallments = readWhole(object, "total_installments").value_or(0);
    result.statusLabel = creditStatusLabel(result.status);
    result.step = creditStep(result.status);
    return result;
}

QString CreditCase::processLabel() const
{
    return clientName.isEmpty() ? code : code + QStringLiteral(" \u00b7 ") + clientName;
}
