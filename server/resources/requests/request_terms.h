#pragma once

#include "core/domain/json.h"

#include <QString>

namespace server {

class Caller;
class Transaction;

// GET "/requests/{id}/terms" (camelCase): the figures of the loan the
// request would become if disbursed today, by the shared schedule routine,
// with the client's identity check, risk and the request's analysis.
Json requestTerms(Transaction &tx, const Caller &caller, const QString &id);

} // namespace server
