/*
 * Reads individual clients and turns their rows into the JSON records of the API. Lists and single
 * lookups share clientSpec, which names the columns, the search and sort keys and the archived
 * condition. A record is built in two steps: clientJson fills it from the row with a provisional
 * status, then applyStandings replaces that status from the client's risk. Code that builds
 * records through clientSpec must therefore call applyStandings afterwards, as listClients and
 * findClient do.
 */
#include "server/resources/clients/client_records.h"

#include "server/api/list_query.h"
#include "server/http/request.h"
#include "server/http/request_id.h"
#include "server/resources/clients/client_risk.h"
#include "server/api/organization_today.h"
#include "server/storage/transaction.h"

#include <QRegularExpression>

namespace server {

namespace {

// clientJson looks values up by these names, so a column it reads must be listed here.
const QString kColumns = u"id, code, client_type, name, email, phone, document, document_issued_at, "
                         "document_issued_place, activity, location, address, birth_date, marital_status, gender, "
                         "monthly_income_cents, monthly_expenses_cents, dependents, nationality, birthplace, city, "
                         "registration_date, archived, kyc_expires_at, kyc_reviewed_by, kyc_reviewed_by_name, pep, "
                         "created_at, updated_at, version"_qs;

// Keeps a database null as a JSON null, so that "not given" differs from an empty text.
Json optionalText(const SqlRow &row, const QString &column)
{
    return row.isNull(column) ? Json() : Json(row.text(column).toStdString());
}

Json optionalWhole(const SqlRow &row, const QString &column)
{
    return row.isNull(column) ? Json() : Json(row.whole(column));
}

Json clientJson(const SqlRow &row, QDate today)
{
    Json record = Json::object();
    record["id"] = row.text(u"id"_qs).toStdString();
    record["code"] = row.text(u"code"_qs).toStdString();
    record["client_type"] = row.text(u"client_type"_qs).toStdString();
    record["name"] = row.text(u"name"_qs).toStdString();
    record["email"] = optionalText(row, u"email"_qs);
    record["phone"] = optionalText(row, u"phone"_qs);
    record["document"] = optionalText(row, u"document"_qs);
    record["document_number"] = optionalText(row, u"document"_qs);
    record["document_issued_at"] = optionalText(row, u"document_issued_at"_qs);
    record["document_issued_place"] = optionalText(row, u"document_issued_place"_qs);
    record["activity"] = optionalText(row, u"activity"_qs);
    record["location"] = optionalText(row, u"location"_qs);
    record["address"] = optionalText(row, u"address"_qs);
    record["birth_date"] = optionalText(row, u"birth_date"_qs);
    record["marital_status"] = optionalText(row, u"marital_status"_qs);
    record["gender"] = optionalText(row, u"gender"_qs);
    record["monthly_income_cents"] = optionalWhole(row, u"monthly_income_cents"_qs);
    record["monthly_expenses_cents"] = optionalWhole(row, u"monthly_expenses_cents"_qs);
    record["dependents"] = optionalWhole(row, u"dependents"_qs);
    // A provisional value: applyStandings overwrites it for clients that have a risk entry, and it
    // stays for the others.
    record["status"] = "Regular";
    record["registration_date"] = row.text(u"registration_date"_qs).toStdString();
    const bool archived = row.flag(u"archived"_qs);
    record["archived"] = archived;
    // Derived from `archived` and not stored, so the two cannot disagree.
    record["active"] = !archived;
    const QString expiresAt = row.text(u"kyc_expires_at"_qs);
    record["kyc_state"] = kycStateOf(expiresAt, today).toStdString();
    record["kyc_expires_at"] = optionalText(row, u"kyc_expires_at"_qs);
    record["kyc_reviewed_by"] = optionalText(row, u"kyc_reviewed_by"_qs);
    record["kyc_reviewed_by_name"] = optionalText(row, u"kyc_reviewed_by_name"_qs);
    record["pep"] = row.flag(u"pep"_qs);
    record["nationality"] = optionalText(row, u"nationality"_qs);
    record["birthplace"] = optionalText(row, u"birthplace"_qs);
    record["city"] = optionalText(row, u"city"_qs);
    record["created_at"] = row.text(u"created_at"_qs).toStdString();
    record["updated_at"] = row.text(u"updated_at"_qs).toStdString();
    record["version"] = row.whole(u"version"_qs);
    return record;
}

// A bare SQL condition; All gives an empty text, meaning no condition.
QString filterText(ArchivedFilter filter)
{
    switch (filter) {
    case ArchivedFilter::Active: return u"NOT archived"_qs;
    case ArchivedFilter::Archived: return u"archived"_qs;
    case ArchivedFilter::All: break;
    }
    return {};
}

} // namespace

// An absent parameter equals neither word, so it falls through to Active, as does an unknown value
// such as "yes" or "TRUE".
ArchivedFilter archivedFilterOf(const std::optional<std::string> &parameter)
{
    if (parameter == "true")
        return ArchivedFilter::Archived;
    if (parameter == "all")
        return ArchivedFilter::All;
    return ArchivedFilter::Active;
}

QString kycStateOf(const QString &expiresAt, QDate today)
{
    if (expiresAt.isEmpty())
        return u"in_review"_qs;
    // Only the first ten characters are parsed, so "2025-03-31T00:00:00Z" counts as 2025-03-31. A
    // text that does not parse is treated like an absent one, as in review.
    const QDate expires = QDate::fromString(expiresAt.left(10), Qt::ISODate);
    if (!expires.isValid())
        return u"in_review"_qs;
    // The expiry day still counts as verified: with an expiry on 2025-03-31 the state turns to
    // "expired" on 2025-04-01.
    return expires >= today ? u"verified"_qs : u"expired"_qs;
}

// `today` is copied into the row converter, where it decides the `kyc_state` of each record.
CollectionSpec clientSpec(ArchivedFilter filter, QDate today)
{
    return CollectionSpec{
        u"clients"_qs,
        kColumns,
        {u"name"_qs, u"code"_qs, u"document"_qs, u"phone"_qs, u"email"_qs},
        {{u"created_at"_qs, u"created_at"_qs}, {u"name"_qs, u"name"_qs, true}},
        u"created_at DESC, id DESC"_qs,
        filterText(filter),
        [today](const SqlRow &row) { return clientJson(row, today); },
        nullptr,
    };
}

// Goes over the records twice: first to collect the ids, so that the risks come from one call and
// not one per client, then to write the standings in place. Each record must already hold a string
// "id".
void applyStandings(Transaction &tx, const QString &organizationId, Json &records, QDate today)
{
    QStringList ids;
    for (const Json &record : records)
        ids << QString::fromStdString(record["id"].get<std::string>());
    const std::map<QString, ClientRisk> risks = clientRisks(tx, organizationId, ids, today);
    for (Json &record : records) {
        const auto risk = risks.find(QString::fromStdString(record["id"].get<std::string>()));
        // A client without a risk entry keeps the status clientJson gave it.
        if (risk != risks.end())
            record["status"] = risk->second.standing().toStdString();
    }
}

// Joins a phone number typed in groups: "84 123 4567" is searched as "841234567". Names and mixed
// texts such as "Ana 84" do not match the pattern and keep their spaces.
void compactPhoneSearch(ListQuery &query)
{
    static const QRegularExpression spokenPhone(u"^\\+?[0-9][0-9 ]*$"_qs);
    if (query.search.contains(u' ') && spokenPhone.match(query.search).hasMatch())
        query.search.remove(u' ');
}

Json listClients(Transaction &tx, const QString &organizationId, const Request &request)
{
    ListQuery query = parseListQuery(request);
    compactPhoneSearch(query);
    ArchivedFilter filter = archivedFilterOf(request.query("archived"));
    // The search dialog looks records up by id: an archived client is found too.
    if (isUuidText(query.search.toStdString()))
        filter = ArchivedFilter::All;
    const QDate today = organizationToday(tx, organizationId);
    Json answer = listRecords(tx, clientSpec(filter, today), organizationId, query);
    // Runs on the records of this answer only, after paging, so risks are not computed for the
    // whole table.
    applyStandings(tx, organizationId, answer["data"], today);
    return answer;
}

std::optional<SqlRow> findClientRow(Transaction &tx, const QString &organizationId, const QString &id)
{
    // The empty date does no harm because the raw row is returned: the date matters only when a
    // row is turned into JSON. Archived clients are found as well.
    return findRecord(tx, clientSpec(ArchivedFilter::All, QDate()), organizationId, id);
}

std::optional<Json> findClient(Transaction &tx, const QString &organizationId, const QString &id, QDate today)
{
    const std::optional<SqlRow> row = findClientRow(tx, organizationId, id);
    if (!row)
        return std::nullopt;
    // The single record is wrapped in an array because applyStandings works on a list; this way a
    // client shows the same status here as in the list.
    Json records = Json::array();
    records.push_back(clientJson(*row, today));
    applyStandings(tx, organizationId, records, today);
    return records.front();
}

} // namespace server
