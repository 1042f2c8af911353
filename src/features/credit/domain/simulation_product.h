#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/rate_tier.h"

#include <QDateTime>
#include <QString>
#include <vector>

// A product as the simulator sees it: its price, terms and one-off fees. The
// product's amount limits are not part of it.
struct SimulationProduct
{
    QString id;
    QString name;
    QString code;
    QString ratePeriod = QStringLiteral("annual");                 // "monthly" or "annual"
    QString interestMethod = QStringLiteral("declining_balance");  // or "flat"
    QString paymentFrequency = QStringLiteral("monthly");          // "weekly", "biweekly", "monthly", "quarterly"
    QString termUnit = QStringLiteral("months");                   // "days", "weeks" or "months"
    bool active = true;
    qint64 annualRateBps = 0;
    qint64 minMonths = 1;
    qint64 maxMonths = 1;
    qint64 minTermDays = 30;
    qint64 maxTermDays = 30;
    std::vector<RateTier> rateTiers;
    double openingFeePercent = 0; // percent of the capital
    double insurancePercent = 0;

    // From a raw product record, read as CreditProduct reads it.
    static SimulationProduct fromJson(const Json &object);

    // The interest rate of one payment period as a fraction.
    double periodRate() const;
    int periodsForMonths(qint64 months) const;
    QDateTime dueDate(const QDateTime &start, int installment) const;
    // The term bounds in the product's own unit, for the simulator's term field.
    qint64 minTerm() const;
    qint64 maxTerm() const;
    // "Juro flat" or "Saldo decrescente".
    QString methodLabel() const;
};
