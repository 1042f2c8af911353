#pragma once

#include <QDate>

// Calendar arithmetic that overflows the way a normalising calendar does: a
// day beyond the end of its month runs on into the next month, and months
// beyond December into the next year. So 31 January plus one month is
// 3 March (2 March in a leap year), not the last day of February.
//
// QDate::addMonths clamps to the month's last day instead; use it only where
// clamping is what is wanted.

// The date that year, month and day name once each part has been carried
// into the next larger one: month 13 is January of the next year, month 0 is
// December of the year before, day 0 is the last day of the month before,
// day 32 of a 31-day month is the 1st of the next. An invalid date when the
// result lies outside the range QDate can hold.
QDate normalizedDate(qint64 year, qint64 month, qint64 day);

// `date` moved by whole months (negative moves back), keeping its day number
// and letting it overflow. An invalid date gives an invalid date.
QDate addMonthsOverflowing(QDate date, int months);
