#pragma once

#include "core/domain/json.h"

#include <QDate>
#include <QString>

// The new installment plan of a restructured loan, in integer cents. The
// client builds it and the server re-runs it to check the client's body, so
// both must call this one routine.

// What the plan's rate is a percentage of. A product without tiers quotes a
// rate per month, which each row pays on the capital still owed, prorated to
// the row's days (7 weekly, 14 biweekly, the whole term for a single payment,
// 30 otherwise). A tier quotes a rate for the whole term, charged once on the
// capital and spread over the rows.
enum class RestructuringRateBasis { Monthly, WholeTerm };

// "monthly" and "term", the texts of bodies and term options.
QString rateBasisCode(RestructuringRateBasis basis);
// "term" is the whole-term basis; any other text the monthly one.
RestructuringRateBasis rateBasisFromCode(const QString &code);

// The number of new installments of a term of `termDays` days: "single" 1,
// "weekly" ceil(d / 7), "biweekly" ceil(d / 14), any other ceil(d / 30);
// held between 1 and 360.
int restructuringPeriods(qint64 termDays, const QString &frequency);

// `rows` installments (at least 1) of `capitalCents`: equal principal parts,
// the first rows taking one cent more until the parts add up to the capital.
// The first due date counts from `start` + `graceDays`: "single" after
// `termDays` days, "weekly" and "biweekly" every 7 and 14 days, any other
// frequency every month with days past a month's end running on into the
// next. Grace days bear no interest. Each row is {"number", "dueDate",
// "principalCents", "interestCents"}; interest is rounded to cents, halves
// away from zero. `ratePercent` is read by `basis`.
Json restructuredSchedule(const QString &frequency, qint64 graceDays, int rows, qint64 capitalCents, qint64 termDays,
                          QDate start, double ratePercent, RestructuringRateBasis basis);
