#pragma once

#include "server/api/api_context.h"
#include "server/api/caller.h"
#include "server/http/answer.h"
#include "server/http/request.h"

// GET and PATCH /me: who the signed-in user is in the current organisation.
namespace server {

class Transaction;

Json profileJson(const Caller &caller);
Answer readProfile(const Request &request, const Caller &caller, Transaction &tx);
Answer updateProfile(const Request &request, const Caller &caller, ApiContext &context, Transaction &tx);

} // namespace server
