/*
 * Builds the risk list, one row per open loan, from a stored page and figures computed at read
 * time. The generic list code runs the query with its search, sort and paging; then the clients on
 * that page are scored in one batch, and each loan is joined to its client's score, its days past
 * due and the band of those days. Nothing is written back. Scores and days are not columns of the
 * query, so the database cannot sort by them.
 */
#include "server/resources/clients/risk_scores.h"

#include "server/api/collection.h"
#include "server/ledger/loan_figures.h"
#include "server/resources/clients/client_risk.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

namespace server {

namespace {

// Both objects are function-local statics, built on the first call and kept. The row lambda can
// use `record` without a capture for that reason.
const CollectionSpec &openLoansSpec()
{
    static const RowJson record({
        {"id", u"id"_qs},
        {"client_id", u"client_id"_qs},
        {"client_name", u"client_name"_qs},
        {"loan_id", u"id"_qs},
        {"loan_code", u"loan_code"_qs},
        {"balance_cents", u"balance_cents"_qs, RowFieldKind::Whole},
        {"oldest_open_due_date", u"oldest_open_due_date"_qs, RowFieldKind::OptionalText},
        {"restructured", u"restructured"_qs, RowFieldKind::Flag},
        {"officer_name", u"officer_name"_qs},
    });
    // The join stands in place of a table name, so the search and sort columns can be the aliases
    // made inside it, such as client_name. created_at is selected for sorting though the JSON
    // record leaves it out.
    static const CollectionSpec spec {
        u"(SELECT l.id, l.organization_id, l.client_id, c.name AS client_name, l.code AS loan_code, "
        "l.balance_cents, l.oldest_open_due_date, l.restructured, l.officer_name, l.created_at "
        "FROM loans l JOIN clients c ON c.id = l.client_id WHERE l.state = 'open') open_loans"_qs,
        u"id, client_id, client_name, loan_code, balance_cents, oldest_open_due_date, restructured, officer_name, "
        "created_at"_qs,
        {u"client_name"_qs, u"loan_code"_qs, u"client_id"_qs},
        {{u"created_at"_qs, u"created_at"_qs},
         {u"name"_qs, u"client_name"_qs, true},
         {u"balance_cents"_qs, u"balance_cents"_qs}},
        // The oldest unpaid due date first is the longest delay first; loans
        // with nothing left to fall due (none) last.
        u"(CASE WHEN oldest_open_due_date IS NULL THEN 1 ELSE 0 END) ASC, oldest_open_due_date ASC, id ASC"_qs,
        QString(),
        [](const SqlRow &row) { return record.toJson(row); },
        nullptr,
    };
    return spec;
}

// A null, a non-string and an unreadable date all come out as no date.
std::optional<QDate> dateOf(const Json &value)
{
    if (!value.is_string())
        return std::nullopt;
    const QDate date = QDate::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

// Upper limits are inclusive: 30 days is still in the first late band, 31 opens the next, and 91
// falls through to the last. Zero and negative values count as up to date.
QString riskBand(int daysPastDue)
{
    if (daysPastDue <= 0)
        return u"Em dia"_qs;
    if (daysPastDue <= 30)
        return u"1–30 dias"_qs;
    if (daysPastDue <= 60)
        return u"31–60 dias"_qs;
    if (daysPastDue <= 90)
        return u"61–90 dias"_qs;
    return u"Mais de 90 dias"_qs;
}

Json listRiskScores(Transaction &tx, const QString &organizationId, const ListQuery &query, QDate today)
{
    Json answer = listRecords(tx, openLoansSpec(), organizationId, query);
    QStringList clientIds;
    // A client with several open loans on the page is asked for once.
    for (const Json &loan : answer["data"]) {
        const QString clientId = QString::fromStdString(loan["client_id"].get<std::string>());
        if (!clientIds.contains(clientId))
            clientIds << clientId;
    }
    const std::map<QString, ClientRisk> risks = clientRisks(tx, organizationId, clientIds, today);
    const std::string assessedAt = utcNowText().toStdString();
    Json rows = Json::array();
    for (const Json &loan : answer["data"]) {
        const int days = daysOverdueSince(dateOf(loan["oldest_open_due_date"]), today);
        const auto risk = risks.find(QString::fromStdString(loan["client_id"].get<std::string>()));
        // A client without an entry, or whose entry has no score, gets a JSON null, which keeps it
        // apart from a score of 0.
        const std::optional<int> score = risk == risks.end() ? std::nullopt : risk->second.score;
        Json row = Json::object();
        for (const char *key : {"id", "client_id", "client_name", "loan_id", "loan_code", "balance_cents"})
            row[key] = loan[key];
        row["days_past_due"] = days;
        row["restructured"] = loan["restructured"];
        row["band"] = riskBand(days).toStdString();
        row["score"] = score ? Json(*score) : Json();
        row["officer_name"] = loan["officer_name"];
        row["assessed_at"] = assessedAt;
        row["demo"] = false;
        rows.push_back(std::move(row));
    }
    // Only the rows are replaced; the other keys of the list answer stay as they came.
    answer["data"] = std::move(rows);
    return answer;
}

} // namespace server
