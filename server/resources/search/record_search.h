#pragma once

#include "core/domain/json.h"

#include <QString>
#include <vector>

// The records one search text finds, as the search dialog lists them:
// {"id", "title", "subtitle", "path"}. Names, codes and documents match
// as "contains", regardless of case and accents; phones match by their
// digits, blanks and dashes left out; a UUID matches the record's id. The
// text is only ever bound as a parameter, its LIKE wildcards escaped.
namespace server {

class Transaction;

struct SearchTerm
{
    QString text;   // trimmed, not empty
    int limit = 12;
};

// Individual clients (path "clients"), by name.
std::vector<Json> findIndividualClients(Transaction &tx, const QString &organizationId, const SearchTerm &term);
// Businesses (path "businesses"), by legal name; deleted ones never.
std::vector<Json> findBusinesses(Transaction &tx, const QString &organizationId, const SearchTerm &term);
// Credit requests (path "requests"), newest first.
std::vector<Json> findRequests(Transaction &tx, const QString &organizationId, const SearchTerm &term);
// Loans (path "contracts"), newest first.
std::vector<Json> findContracts(Transaction &tx, const QString &organizationId, const SearchTerm &term);

} // namespace server
