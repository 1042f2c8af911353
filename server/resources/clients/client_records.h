#pragma once

#include "core/domain/json.h"
#include "server/api/collection.h"

#include <QDate>
#include <QString>
#include <optional>

// Individual clients as the routes answer them: the stored columns plus
// what is derived on read (`status` from the risk model, `kyc_state` from
// `kyc_expires_at` and today, `document_number`, `active`).
namespace server {

class Request;
class Transaction;

enum class ArchivedFilter { Active, Archived, All };

// "true" → Archived, "all" → All, anything else → Active.
ArchivedFilter archivedFilterOf(const std::optional<std::string> &parameter);

// The collection declaration of the client list (filtered by `filter`),
// with records whose kyc_state is read against `today` (standing left
// "Regular" until applyStandings()).
CollectionSpec clientSpec(ArchivedFilter filter, QDate today);

// "verified", "expired" or "in_review".
QString kycStateOf(const QString &expiresAt, QDate today);

// Sets each record's `status` from the risk model, one query per source.
void applyStandings(Transaction &tx, const QString &organizationId, Json &records, QDate today);

// A search of digits and blanks only is a phone number as people say it
// ("84 123 4567"): its blanks go, so it meets the stored "+258841234567".
void compactPhoneSearch(ListQuery &query);

// {"data", "total"} of GET "/clients".
Json listClients(Transaction &tx, const QString &organizationId, const Request &request);
// One client of the organisation, archived or not, with its standing.
std::optional<Json> findClient(Transaction &tx, const QString &organizationId, const QString &id, QDate today);
std::optional<SqlRow> findClientRow(Transaction &tx, const QString &organizationId, const QString &id);

} // namespace server
