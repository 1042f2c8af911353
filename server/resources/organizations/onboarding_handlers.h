#pragma once

#include "server/api/api_context.h"
#include "server/http/answer.h"
#include "server/http/request.h"

// The two public onboarding writes: a new institution with its first
// manager, and the activation of an invited member. Their messages reach the
// user exactly as written.
namespace server {

class Transaction;

// Registrations accepted from one address within an hour.
inline constexpr int kDefaultRegistrationsPerHour = 10;

Answer registerOrganization(const Request &request, ApiContext &context, Transaction &tx);
Answer activateMembership(const Request &request, ApiContext &context, Transaction &tx);

} // namespace server
