#pragma once

#include "core/domain/json.h"

#include <QDate>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

// How the contract documents read the loosely typed loan and client records
// (snake_case keys, money in whole cents). Nothing here throws: what cannot be
// read prints as "--" or counts as 0, so a document is always drawn.
namespace contract_values {

// The printed form of the value under `key` ("--" when it holds nothing);
// "--" for an absent loan.
QString loanValue(const std::optional<Json> &loan, std::string_view key);
// The first of `keys` whose printed form is not "--"; "--" when none is.
QString loanValue(const std::optional<Json> &loan, std::initializer_list<std::string_view> keys);

// The credit's amount from the first readable of amount_cents,
// principal_cents and amountCents, as 1.234,56 MT.
QString amount(const std::optional<Json> &loan);
// The rate: the rate tier's rate for its period, else a stored rate in basis
// points per month or year, else the loan's own rate text.
QString rate(const std::optional<Json> &loan);
// The term in days when the loan has term_days, else in months.
QString term(const std::optional<Json> &loan);
QString months(const std::optional<Json> &loan);
QString purpose(const std::optional<Json> &loan);

// Whole cents of a number or of the text of one, halves away from zero;
// 0 when unreadable or out of range.
qint64 cents(const Json &value);
// Day/month/year of an ISO 8601 date or time (a UTC time keeps its UTC day),
// also of unpadded dates such as 2026-3-5; "--" when unreadable.
QString date(const Json &value);

// ", emitido em <place> a <date>" and its shorter forms, or nothing; printed
// right after the identity document's number.
QString documentIssue(const Json &client);

// The instalments in order of their number (absent or unreadable: 0).
std::vector<Json> sortedInstalments(const std::vector<Json> &instalments);

} // namespace contract_values
