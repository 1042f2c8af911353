#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The schedule arithmetic that the simulator, the server's terms and the loan
// it disburses must agree on. Frequencies and rate periods are the records'
// texts; an unknown frequency counts as monthly, an unknown rate period as
// annual.

// The interest rate of one payment period as a fraction, from the product's
// rate in basis points and the period that rate is quoted for ("monthly" or
// anything else for annual).
double periodRate(const QString &ratePeriod, const QString &paymentFrequency, qint64 annualRateBps);

// The number of installments of a term of `months` months: weekly
// round(m × 52 / 12), biweekly round(m × 26 / 12), quarterly ceil(m / 3),
// otherwise m; halves away from zero; held between 1 and 10 000.
int periodsForMonths(const QString &paymentFrequency, qint64 months);

// The due date of installment `installment` (from 1): weekly and biweekly add
// 7 and 14 days of 24 hours to the start moment; quarterly and monthly move
// the calendar date by 3 and 1 months a step, at midnight, letting a day past
// the month's end run into the next month (31 January + 1 month = 3 March, or
// 2 March in a leap year).
QDateTime dueDate(const QString &paymentFrequency, const QDateTime &start, int installment);

// The same on calendar dates, for schedules kept as days.
QDate dueDate(const QString &paymentFrequency, QDate start, int installment);
