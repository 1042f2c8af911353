/*
 * Registers the finance routes, each with a manager check. Plain lists share one wrapper that
 * checks the role, parses the list query and answers the collection as JSON text; the journal has
 * its own handler because its entries need their lines added.
 */
#include "server/resources/finance/finance_routes.h"

#include "server/api/api_routes.h"
#include "server/http/http_error.h"
#include "server/resources/finance/accounting_periods.h"
#include "server/resources/finance/accounts_collection.h"
#include "server/resources/finance/cash_entries_collection.h"
#include "server/resources/finance/journal_collection.h"

namespace server {

namespace {

// Finance is the managers' alone, reads included; no role scope widens it.
ApiHandler managersOnly(ApiHandler handler)
{
    // The role check comes first, so a refused caller never reaches the wrapped handler. Its
    // result is not looked at: a refusal has to leave by exception.
    return [handler = std::move(handler)](const Request &request, const Caller &caller, Transaction &tx) {
        caller.requireRole({Role::Manager});
        return handler(request, caller, tx);
    };
}

ApiHandler managersList(const CollectionSpec &spec)
{
    // The spec is captured by reference and used long after this call returns, so it must be a
    // static object, as those passed below are; a temporary would dangle.
    return managersOnly([&spec](const Request &request, const Caller &caller, Transaction &tx) {
        return Answer::jsonText(200, listRecordsText(tx, spec, caller.organizationId(), parseListQuery(request)));
    });
}

} // namespace

void registerFinanceRoutes(ApiRoutes &routes)
{
    routes.get("/accounts", managersList(accountsSpec()));
    routes.get("/cash-entries", managersList(cashEntriesSpec()));
    routes.get("/accounting-periods", managersList(accountingPeriodsSpec()));
    routes.get("/journal", managersOnly([](const Request &request, const Caller &caller, Transaction &tx) {
        return Answer::ok(listJournalEntries(tx, caller.organizationId(), parseListQuery(request)));
    }));
    routes.add(Method::Post, "/accounting-periods/{period}/close",
               [](const Request &request, const Caller &caller, Transaction &tx) {
                   // The path is judged before the role: "2026-3" is one character short and
                   // answers not found whatever the caller's role.
                   const std::optional<QDate> month = parsePeriodMonth(request.capture("period"));
                   if (!month)
                       throw NotFound();
                   caller.requireRole({Role::Manager});
                   return Answer::created(closeAccountingPeriod(tx, caller, *month));
               });
}

} // namespace server
