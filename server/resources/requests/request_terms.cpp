/*
 * Works out the loan figures a request stands for and joins them with the client's identity state,
 * risk and any saved analysis. The schedule comes from the existing loan when there is one, and
 * otherwise is computed from the request's amount and term as of today. One date, the
 * organisation's today, serves the computed schedule, the identity check and the risk, so they
 * cannot disagree about the day.
 */
#include "server/resources/requests/request_terms.h"

#include "server/api/caller.h"
#include "server/http/http_error.h"
#include "server/resources/clients/client_records.h"
#include "server/resources/clients/client_risk.h"
#include "server/api/organization_today.h"
#include "server/ledger/loan_terms.h"
#include "server/ledger/product_schedule.h"
#include "server/resources/requests/request_records.h"
#include "server/storage/transaction.h"

namespace server {

namespace {

// A request without a saved analysis gives JSON null, so the answer still has its analysis key.
Json analysisOf(Transaction &tx, const QString &organizationId, const QString &requestId)
{
    const std::optional<SqlRow> analysis = tx.one(
        u"SELECT opinion, payment_capacity_cents FROM request_analyses WHERE request_id = ? AND organization_id = ?"_qs,
        {requestId, organizationId});
    if (!analysis)
        return Json();
    Json answer = Json::object();
    answer["opinion"] = analysis->utf8(0);
    answer["paymentCapacityCents"] = analysis->whole(1);
    return answer;
}

} // namespace

Json requestTerms(Transaction &tx, const Caller &caller, const QString &id)
{
    const QString organizationId = caller.organizationId();
    const std::optional<SqlRow> request = findRequest(tx, organizationId, id);
    if (!request)
        throw NotFound();
    // The product is looked up for a disbursed request too, so a missing product gives 404 even
    // when the loan exists.
    const std::optional<SqlRow> product = findScheduleProduct(tx, organizationId, request->text(u"product_id"_qs));
    const QString clientId = request->text(u"client_id"_qs);
    const std::optional<SqlRow> client = tx.one(
        u"SELECT kyc_expires_at FROM clients WHERE id = ? AND organization_id = ?"_qs, {clientId, organizationId});
    if (!product || !client)
        throw NotFound();

    const QDate today = organizationToday(tx, organizationId);
    // The request keeps the unit it was made in, whatever the product says now.
    ScheduleProduct pricing = scheduleProductOf(*product);
    // Must be set before the schedule and the term are worked out, as both use pricing: a request
    // made in weeks with 21 term days shows a term of 3 even if the product has since moved to
    // months.
    pricing.termUnit = request->text(u"term_unit"_qs);
    const qint64 months = request->whole(u"months"_qs);
    const std::optional<qint64> termDays = request->optionalWhole(u"term_days"_qs);
    // A disbursed request shows its loan as it stands.
    const std::optional<QString> loanId = request->optionalText(u"loan_id"_qs);
    const std::optional<LoanSchedule> schedule =
        loanId ? loanScheduleOf(tx, organizationId, *loanId)
               : loanSchedule(pricing, ScheduleRequest{request->whole(u"amount_cents"_qs), months, termDays, today});
    // No schedule and an empty one are refused alike; the first instalment is read below with
    // front(), which needs at least one row.
    if (!schedule || schedule->rows.empty())
        throw Unprocessable("Nenhum escalão do produto cobre este prazo.");

    Json terms = Json::object();
    terms["clientName"] = request->utf8(request->indexOf(u"client_name"_qs));
    terms["clientCode"] = request->utf8(request->indexOf(u"client_code"_qs));
    terms["productName"] = request->utf8(request->indexOf(u"product_name"_qs));
    const qint64 amount = request->whole(u"amount_cents"_qs);
    terms["amountCents"] = amount;
    terms["interestCents"] = schedule->interestCents;
    // The principal comes from the request and the interest from the schedule: 100000 cents with
    // 15000 of interest gives a total of 115000.
    terms["totalCents"] = amount + schedule->interestCents;
    terms["installmentCount"] = schedule->rows.size();
    terms["firstInstallmentCents"] = schedule->rows.front().totalCents();
    terms["firstDueDate"] = schedule->rows.front().dueDate.toString(Qt::ISODate).toStdString();
    terms["termDays"] = termDays ? Json(*termDays) : Json();
    terms["term"] = termInProductUnit(pricing.termUnit, months, termDays);
    terms["termUnit"] = pricing.termUnit.toStdString();
    terms["rateBps"] = schedule->rateBps;
    terms["ratePeriod"] = schedule->ratePeriod.toStdString();
    terms["kycState"] = kycStateOf(client->text(0), today).toStdString();
    terms["analysis"] = analysisOf(tx, organizationId, id);
    terms["clientRisk"] = clientRisk(tx, organizationId, clientId, today).toJson();
    return terms;
}

} // namespace server
