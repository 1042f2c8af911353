/*
 * Binds the ledger's HTTP paths to the functions that do the work, each handler running with the
 * request, the caller and a transaction. Reads pass the caller's organisation on to a record or
 * list function, and the POST routes are wrapped by ledgerWrite so that overdue notices surround
 * the change. Handlers that answer with a loan after a write read it back in the same transaction,
 * so the answer shows what was just written.
 */
#include "server/ledger/routes/ledger_routes.h"

#include "server/api/api_routes.h"
#include "server/api/organization_today.h"
#include "server/api/path_ids.h"
#include "server/http/http_error.h"
#include "server/http/request_id.h"
#include "server/ledger/disbursement.h"
#include "server/ledger/loan_payments.h"
#include "server/ledger/loan_records.h"
#include "server/ledger/loan_reschedules.h"
#include "server/ledger/loan_resolutions.h"
#include "server/ledger/overdue_notices.h"
#include "server/resources/clients/client_records.h"
#include "server/storage/transaction.h"

namespace server {

namespace {

// The day is looked up for the organisation through the transaction; handlers use this and do not
// read the system clock themselves.
QDate todayOf(Transaction &tx, const Caller &caller)
{
    return organizationToday(tx, caller.organizationId());
}

Json listAnswer(Json data)
{
    Json answer = Json::object();
    // The size is taken before `data` is moved away; the other way round it would count a
    // moved-from value.
    answer["total"] = data.size();
    answer["data"] = std::move(data);
    return answer;
}

// The organisation's loan of the path, or 404.
Json loanOf(const Request &request, const Caller &caller, Transaction &tx)
{
    std::optional<Json> loan = loanRecord(tx, caller.organizationId(), pathId(request), todayOf(tx, caller));
    if (!loan)
        throw NotFound();
    return std::move(*loan);
}

// A ledger write, with the organisation's loans newly overdue told about in
// the same transaction: before the write (a payment may bring a loan back in
// time) and after it (a reversal may put one behind).
ApiHandler ledgerWrite(ApiHandler handler)
{
    // The handler is moved into the returned closure, which therefore owns it and can be kept
    // after registration ends. An exception from the handler passes straight through, so the
    // second notice call follows only a write that returned.
    return [handler = std::move(handler)](const Request &request, const Caller &caller, Transaction &tx) {
        noticeOverdueLoans(tx, caller.organizationId(), todayOf(tx, caller));
        Answer answer = handler(request, caller, tx);
        noticeOverdueLoans(tx, caller.organizationId(), todayOf(tx, caller));
        return answer;
    };
}

} // namespace

void registerLedgerRoutes(ApiRoutes &routes)
{
    routes.add(Method::Post, "/requests/{id}/disburse", ledgerWrite([](const Request &request, const Caller &caller, Transaction &tx) {
        // The path's id names the request, so the loan is read back by the id that disburseRequest
        // returns.
        const QString loanId = disburseRequest(tx, caller, pathId(request), request.json());
        std::optional<Json> loan = loanRecord(tx, caller.organizationId(), loanId, todayOf(tx, caller));
        return Answer::created(std::move(*loan));
    }));
    routes.get("/loans", [](const Request &request, const Caller &caller, Transaction &tx) {
        // Three cases: without `clientId` this stays empty, a UUID is put in lower case, and
        // anything else becomes "-".
        std::optional<QString> clientId;
        if (const std::optional<std::string> client = request.query("clientId")) {
            // Anything but a UUID names no client: an empty list.
            clientId = isUuidText(*client) ? QString::fromStdString(*client).toLower() : u"-"_qs;
        }
        // listLoansText returns the body as finished JSON text, so it is sent as it is, without a
        // Json value in between.
        return Answer::jsonText(200, listLoansText(tx, caller.organizationId(), parseListQuery(request), clientId,
                                                   todayOf(tx, caller)));
    });
    routes.get("/loans/{id}/installments", [](const Request &request, const Caller &caller, Transaction &tx) {
        // Looked up for the 404 alone: installmentRecords gets the bare id from the path, and a
        // list by itself would not tell an unknown loan from one without rows.
        const Json loan = loanOf(request, caller, tx);
        return Answer::ok(
            listAnswer(installmentRecords(tx, caller.organizationId(), pathId(request), todayOf(tx, caller))));
    });
    routes.get("/loans/{id}/360", [](const Request &request, const Caller &caller, Transaction &tx) {
        const QString organizationId = caller.organizationId();
        const QString loanId = pathId(request);
        // Taken once and shared by the schedule and the client, so both are worked out for the
        // same day.
        const QDate today = todayOf(tx, caller);
        Json loan = loanOf(request, caller, tx);
        // Must be read before `loan` is moved into the answer two lines down; afterwards the field
        // would be gone.
        const QString clientId = QString::fromStdString(loan["client_id"].get<std::string>());
        Json answer = Json::object();
        answer["loan"] = std::move(loan);
        answer["schedule"] = installmentRecords(tx, organizationId, loanId, today);
        const std::optional<Json> client = findClient(tx, organizationId, clientId, today);
        // A client that is not found is answered as null, so the key is there and the rest of the
        // view still goes out.
        answer["client"] = client ? *client : Json();
        answer["payments"] = loanPayments(tx, organizationId, loanId);
        answer["resolutions"] = resolutionRecords(tx, organizationId, loanId);
        answer["adjustments"] = adjustmentSummaries(tx, organizationId, loanId);
        return Answer::ok(answer);
    });
    routes.get("/loans/{id}/resolutions", [](const Request &request, const Caller &caller, Transaction &tx) {
        // Only the 404 matters here, so the record is dropped.
        loanOf(request, caller, tx);
        return Answer::ok(listAnswer(resolutionRecords(tx, caller.organizationId(), pathId(request))));
    });
    routes.add(Method::Post, "/loans/{id}/resolve", ledgerWrite([](const Request &request, const Caller &caller, Transaction &tx) {
        return Answer::created(resolveLoan(tx, caller, pathId(request), request.json()));
    }));
    // The path holds two ids: pathId without a name gives the loan's, and "rid" gives the
    // resolution's. Both are handed on, so the resolution is named together with its loan.
    routes.add(Method::Post, "/loans/{id}/resolutions/{rid}/reverse",
               ledgerWrite([](const Request &request, const Caller &caller, Transaction &tx) {
                   return Answer::ok(
                       reverseResolution(tx, caller, pathId(request), pathId(request, "rid"), request.json()));
               }));
    routes.add(Method::Post, "/loans/{id}/topup", ledgerWrite([](const Request &request, const Caller &caller, Transaction &tx) {
        // The loan answered is the one whose id topUpLoan returns, which this handler does not
        // assume to be the one in the path.
        const QString loanId = topUpLoan(tx, caller, pathId(request), request.json());
        return Answer::ok(*loanRecord(tx, caller.organizationId(), loanId, todayOf(tx, caller)));
    }));
    routes.add(Method::Post, "/loan-adjustments", ledgerWrite([](const Request &request, const Caller &caller, Transaction &tx) {
        // There is no id in this path: adjustLoan gets the body alone and returns the id of the
        // loan to read back.
        const QString loanId = adjustLoan(tx, caller, request.json());
        return Answer::created(*loanRecord(tx, caller.organizationId(), loanId, todayOf(tx, caller)));
    }));
    routes.get("/payments", [](const Request &request, const Caller &caller, Transaction &tx) {
        return Answer::jsonText(200, listPaymentsText(tx, caller.organizationId(), parseListQuery(request)));
    });
    routes.add(Method::Post, "/payments", ledgerWrite([](const Request &request, const Caller &caller, Transaction &tx) {
        return Answer::created(registerPayment(tx, caller, request.json()));
    }));
    routes.add(Method::Post, "/payments/{id}/reverse", ledgerWrite([](const Request &request, const Caller &caller, Transaction &tx) {
        // No lookup comes first, unlike in the loan reads; the payment's id goes to reversePayment
        // as the path gives it.
        return Answer::ok(reversePayment(tx, caller, pathId(request), request.json()));
    }));
    routes.get("/receipts", [](const Request &request, const Caller &caller, Transaction &tx) {
        return Answer::jsonText(200, listReceiptsText(tx, caller.organizationId(), parseListQuery(request)));
    });
    routes.get("/payment-reversals", [](const Request &request, const Caller &caller, Transaction &tx) {
        return Answer::jsonText(200, listPaymentReversalsText(tx, caller.organizationId(), parseListQuery(request)));
    });
}

} // namespace server
