#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/rate_tier.h"

#include <QString>
#include <optional>
#include <vector>

// One credit offer of the institution, read exactly as the server sends it.
// The record is never copied into typed fields: every property is worked out
// of the JSON object at each read, with a default for what is missing or
// malformed, so that a later server answer merged into `data()` shows at once.
class CreditProduct
{
public:
    CreditProduct();
    // Any JSON value; one that is no object reads as an empty record.
    explicit CreditProduct(Json data);

    Json &data() { return m_data; }
    const Json &data() const { return m_data; }

    QString id() const;
    QString name() const;
    QString code() const;
    QString description() const;
    QString currency() const;           // "MZN" by default
    QString typeCode() const;           // "product_type", "individual" by default
    QString statusValue() const;        // "status", else from "active"
    QString status() const;             // "Rascunho", "Inactivo" or "Activo"
    qint64 annualRateBps() const;
    QString period() const;             // "Mensal" or "Anual"
    QString frequency() const;          // "Semanal", "Quinzenal", "Trimestral" or "Mensal"
    double min() const;                 // meticais
    double max() const;                 // meticais
    qint64 minMonths() const;
    qint64 maxMonths() const;
    QString termUnit() const;           // "days", "weeks" or "months"
    QString termUnitLabel() const;      // "dias", "semanas" or "meses"
    qint64 minTermDays() const;
    qint64 maxTermDays() const;
    QString term() const;               // "1–12 meses"
    std::vector<RateTier> rateTiers() const;
    QString rate() const;               // price label
    Json fees() const;                  // a list, empty when absent or no list
    Json penalties() const;
    qint64 gracePeriodDays() const;
    Json eligibilityRules() const;      // an object, empty when absent or no object
    bool lateInterestEnabled() const;
    qint64 lateInterestDailyBps() const;
    qint64 lateToleranceDays() const;
    qint64 latePenaltyCents() const;
    std::optional<qint64> lateInterestCapBps() const;
    QString lateInterest() const;       // late-interest label
    qint64 version() const;             // 1 by default

    // The camelCase write body of the product, keys in the server's order.
    Json payload() const;

private:
    Json m_data;
};

// "Semanal", "Quinzenal", "Trimestral" or "Mensal" (any other code) for a
// repayment frequency code of a product or a loan.
QString paymentFrequencyLabel(const QString &code);
