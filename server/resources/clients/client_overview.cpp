/*
 * Gathers what is known about one client into a single JSON answer. clientOverview looks the
 * client up first and stops if there is none, then adds the requests, the references and the risk
 * under their own keys. The queries share one transaction, and the same `today` serves both the
 * client's record and its risk, so the two are judged by the same day.
 */
#include "server/resources/clients/client_overview.h"

#include "server/resources/clients/client_records.h"
#include "server/resources/clients/client_references.h"
#include "server/resources/clients/client_risk.h"
#include "server/api/organization_today.h"
#include "server/storage/transaction.h"

namespace server {

Json clientRequests(Transaction &tx, const QString &organizationId, const QString &clientId)
{
    Json requests = Json::array();
    // The LEFT JOIN keeps a request whose product is not found; an inner join would drop it from
    // the list. The id settles the order of requests created at the same moment.
    for (const SqlRow &row : tx.all(
             u"SELECT r.id, r.code, r.stage, r.client_id, r.product_id, p.name AS product_name, r.currency, "
             "r.amount_cents, r.months, r.term_days, r.term_unit, r.created_at, r.updated_at, r.version "
             "FROM requests r LEFT JOIN products p ON p.id = r.product_id "
             "WHERE r.organization_id = ? AND r.client_id = ? ORDER BY r.created_at DESC, r.id DESC"_qs,
             {organizationId, clientId})) {
        Json request = Json::object();
        request["id"] = row.text(u"id"_qs).toStdString();
        request["code"] = row.text(u"code"_qs).toStdString();
        request["stage"] = row.text(u"stage"_qs).toStdString();
        // "status" repeats the stage, so both keys must change together.
        request["status"] = row.text(u"stage"_qs).toStdString();
        request["client_id"] = row.text(u"client_id"_qs).toStdString();
        request["product_id"] = row.text(u"product_id"_qs).toStdString();
        request["product_name"] = row.text(u"product_name"_qs).toStdString();
        request["currency"] = row.text(u"currency"_qs).toStdString();
        request["amount_cents"] = row.whole(u"amount_cents"_qs);
        request["months"] = row.whole(u"months"_qs);
        // A missing term in days stays null in the answer, so a reader does not take it for a term
        // of zero days.
        request["term_days"] = row.isNull(u"term_days"_qs) ? Json() : Json(row.whole(u"term_days"_qs));
        request["term_unit"] = row.text(u"term_unit"_qs).toStdString();
        request["created_at"] = row.text(u"created_at"_qs).toStdString();
        request["updated_at"] = row.text(u"updated_at"_qs).toStdString();
        request["version"] = row.whole(u"version"_qs);
        requests.push_back(std::move(request));
    }
    return requests;
}

std::optional<Json> clientOverview(Transaction &tx, const QString &organizationId, const QString &clientId)
{
    const QDate today = organizationToday(tx, organizationId);
    std::optional<Json> client = findClient(tx, organizationId, clientId, today);
    // Leaves before the other queries run; the answer is nothing, not an overview with empty
    // parts.
    if (!client)
        return std::nullopt;
    Json overview = Json::object();
    // The record is moved out, so `client` must not be read after this line.
    overview["client"] = std::move(*client);
    // The loan ledger adds the client's loans here.
    overview["loans"] = Json::array();
    overview["requests"] = clientRequests(tx, organizationId, clientId);
    overview["references"] = clientReferences(tx, organizationId, clientId);
    overview["risk"] = clientRisk(tx, organizationId, clientId, today).toJson();
    return overview;
}

} // namespace server
