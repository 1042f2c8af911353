#pragma once

#include "core/domain/json.h"

#include <QString>

namespace server {

class Caller;
class Transaction;

// POST "/requests/{id}/financial-analysis": replaces the analysis of a
// request in "analysis" and its guarantee items; the stage stays. Answers
// the updated request.
Json saveFinancialAnalysis(Transaction &tx, const Caller &caller, const QString &id, const Json &body);

} // namespace server
