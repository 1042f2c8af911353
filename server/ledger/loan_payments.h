#pragma once

#include "core/domain/json.h"
#include "server/api/list_query.h"

#include <QString>
#include <string>

// Repayments of a loan and their reversal. A payment is spread by the
// allocation rules and stored per (payment, installment, component); its
// reversal takes back exactly those rows, so a paid loan reopens.
namespace server {

class Caller;
class Transaction;

// POST /payments: the payment record.
Json registerPayment(Transaction &tx, const Caller &caller, const Json &body);
// POST /payments/{id}/reverse: the reversed payment record.
Json reversePayment(Transaction &tx, const Caller &caller, const QString &paymentId, const Json &body);

std::string listPaymentsText(Transaction &tx, const QString &organizationId, const ListQuery &query);
std::string listReceiptsText(Transaction &tx, const QString &organizationId, const ListQuery &query);
std::string listPaymentReversalsText(Transaction &tx, const QString &organizationId, const ListQuery &query);
// The payments of one loan, newest first.
Json loanPayments(Transaction &tx, const QString &organizationId, const QString &loanId);

} // namespace server
