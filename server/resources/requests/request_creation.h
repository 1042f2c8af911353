#pragma once

#include "core/domain/json.h"

namespace server {

class Caller;
class Transaction;

// POST "/requests": a new request in "documentation" for an existing,
// unarchived client and an active product, within the product's amount and
// term bounds, refused for a client the risk model blocks.
Json createRequest(Transaction &tx, const Caller &caller, const Json &body);

} // namespace server
