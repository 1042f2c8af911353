#pragma once

#include "core/domain/json.h"
#include "server/api/list_query.h"

#include <QDate>
#include <QString>
#include <optional>
#include <string>

// The loan, installment, resolution and adjustment records as the routes
// answer them. A page of loans costs two queries whatever its size: the
// loans with their stored figures, then one aggregate over the page's
// installments for the figures that move with the day.
namespace server {

class Transaction;

// GET /loans: `clientId` (a UUID, else nothing matches) narrows the list.
std::string listLoansText(Transaction &tx, const QString &organizationId, const ListQuery &query,
                          const std::optional<QString> &clientId, QDate today);
// One loan record; nothing when not the organisation's.
std::optional<Json> loanRecord(Transaction &tx, const QString &organizationId, const QString &loanId, QDate today);
// Installment records in number order (current schedule).
Json installmentRecords(Transaction &tx, const QString &organizationId, const QString &loanId, QDate today);
Json resolutionRecords(Transaction &tx, const QString &organizationId, const QString &loanId);
Json adjustmentSummaries(Transaction &tx, const QString &organizationId, const QString &loanId);

} // namespace server
