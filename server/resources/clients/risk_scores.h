#pragma once

#include "core/domain/json.h"
#include "server/api/list_query.h"

#include <QDate>
#include <QString>

// The risk centre's rows: one per open loan (active or overdue) with its
// balance and days past due as the ledger keeps them, the band of those
// days and the client's score from the client risk model, computed on read.
namespace server {

class Transaction;

// "Em dia", "1–30 dias", "31–60 dias", "61–90 dias", "Mais de 90 dias".
QString riskBand(int daysPastDue);

// {"data": [row…], "total": n}; without a sort, the longest delay first.
// A row: {"id" (the loan's), "client_id", "client_name", "loan_id",
// "loan_code", "balance_cents", "days_past_due", "restructured", "band",
// "score", "officer_name", "assessed_at", "demo"}.
Json listRiskScores(Transaction &tx, const QString &organizationId, const ListQuery &query, QDate today);

} // namespace server
