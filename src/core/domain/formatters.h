#pragma once

#include "core/domain/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Fixed display formats of dates and phone numbers, whatever the interface
// language: day first, Portuguese month abbreviations, Mozambican phone
// grouping. A missing value shows as "—".
//
// The format* functions show the date or time as given, without moving it
// between UTC and local time; readableDate moves it to local time first.
// An invalid date or time shows as "—".

// 05/03/2026; the year is written as its plain number (999, not 0999).
QString formatDate(const QDate &date);
QString formatDate(const QDateTime &moment);

// 05 mar 2026
QString formatReadableDate(const QDate &date);
QString formatReadableDate(const QDateTime &moment);

// 05 mar 2026, 14:07
QString formatReadableDateTime(const QDateTime &moment);

// The moment an ISO 8601 text names: a date alone (2026-03-05) is local
// midnight, a date and time without zone is local time, a time with "Z" or an
// offset (+02:00, +0200, +02) is that moment. Fractions of a second are read
// to the millisecond. Nothing for any other text or an impossible date.
std::optional<QDateTime> readIsoMoment(const QString &text);

// The local readable date (with the time when `withTime`) of a record value
// holding an ISO 8601 text, or "—" for null and any text that is no such date.
QString readableDate(const Json &value, bool withTime = false);
QString readableDate(const QString &text, bool withTime = false);

// "—" when the value's text is blank, else the phone number's display form.
QString formatPhone(const Json &value);
QString formatPhone(const QString &text);
