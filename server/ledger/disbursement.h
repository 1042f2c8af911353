#pragma once

#include "core/domain/json.h"

#include <QString>

// Turning an approved request into a loan: one conditional update of the
// request (only one user can ever disburse it), the loan with its schedule
// from the shared routine (the same as the request's terms), the money out
// of the chosen account and its journal entry.
namespace server {

class Caller;
class Transaction;

// Answers the new loan's id.
QString disburseRequest(Transaction &tx, const Caller &caller, const QString &requestId, const Json &body);

} // namespace server
