#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/loan_position.h"
#include "features/credit/domain/restructured_schedule.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <vector>

// A validated restructuring of one loan: the loan's position now, the new
// capital and term, and the body that sends the old and the new picture of
// the loan to the server as one adjustment. The top-up is sent by its own
// command and only borrows the form rules and term options.
struct RestructuringPlan
{
    CreditCase creditCase;
    QString type;          // "hardship" by default
    QString frequency;     // "monthly", "biweekly", "weekly" or "single"
    QString justification; // as typed
    LoanPosition position;
    qint64 newCapitalCents = 0;
    qint64 carriedInterestCents = 0;
    qint64 termDays = 0;
    qint64 graceDays = 0;
    double rate = 0; // percent, read by rateBasis
    RestructuringRateBasis rateBasis = RestructuringRateBasis::Monthly;

    // The form's choices ("term": a term option key, "reason": the type,
    // "frequency", and "rateBasis": the chosen option's rateBasisCode) and
    // typed texts ("graceDays", "justification"). Fails with the form's
    // message (ApiFailure, status 0) at the first check that does not hold.
    static RestructuringPlan fromForm(const CreditCase &creditCase, const std::vector<Json> &installments,
                                      const QMap<QString, QString> &choices, const QMap<QString, QString> &texts);

    // 0 for a waiver, else the chosen rate.
    double effectiveRate() const;
    // The type's label, with " — " and the justification when there is one.
    QString reason() const;
    // What was paid so far as an opening row dated `today` (when any principal
    // was paid), then the new rows, renumbered to follow; the first new row
    // also carries the unpaid interest that is carried over.
    Json schedule(QDate today) const;
    Json schedule() const;
    // The body of the loan adjustment.
    Json toPayload(QDate today) const;
    Json toPayload() const;
};
