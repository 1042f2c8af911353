#pragma once

#include "features/credit/domain/rate_tier.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The installment schedule in integer cents: the one routine behind a
// request's terms, the loan a disbursement creates and the simulator's
// figures, so all three agree to the cent. Halves round away from zero.
//
// A tiered product charges its tier's rate once for the whole term, spread
// over the rows; an untiered one charges its period rate per row, flat on
// the capital or on the declining balance.

struct ScheduleProduct
{
    QString termUnit;           // "days", "weeks" or "months"
    QString ratePeriod;         // "monthly" or "annual"
    QString interestMethod;     // "flat" or "declining_balance"
    QString paymentFrequency;   // "weekly", "biweekly", "monthly" or "quarterly"
    qint64 annualRateBps = 0;
    qint64 minMonths = 0;
    qint64 maxMonths = 0;       // 0: no upper bound
    std::vector<RateTier> rateTiers;
};

struct ScheduleRequest
{
    qint64 principalCents = 0;
    qint64 months = 0;                 // month products
    std::optional<qint64> termDays;    // day and week products
    QDate start;                       // the disbursement date
};

struct ScheduledInstallment
{
    int number = 0;   // from 1
    QDate dueDate;
    qint64 principalCents = 0;
    qint64 interestCents = 0;

    qint64 totalCents() const { return principalCents + interestCents; }
};

struct LoanSchedule
{
    std::vector<ScheduledInstallment> rows;
    qint64 interestCents = 0;
    qint64 rateBps = 0;
    QString ratePeriod;   // "term" for a tier's rate, else the product's
    std::optional<RateTier> tier;
};

// The term in the product's own unit: months, days, or whole weeks of the days.
qint64 termInProductUnit(const QString &termUnit, qint64 months, std::optional<qint64> termDays);

// The schedule; nothing when the product is tiered and no tier covers the term.
std::optional<LoanSchedule> loanSchedule(const ScheduleProduct &product, const ScheduleRequest &request);
