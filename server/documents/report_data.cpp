/*
 * Reads from storage what the portfolio reports need: the open loan records page by page, the
 * counts of clients and pending requests, and the summary that joins those counts with the
 * ledger's position. Everything runs on the caller's transaction and is limited to one
 * organisation.
 */
#include "server/documents/report_data.h"

#include "server/api/list_query.h"
#include "server/ledger/loan_records.h"
#include "server/ledger/portfolio_position.h"
#include "server/resources/requests/stage_machine.h"
#include "server/api/sql_lists.h"
#include "server/storage/transaction.h"

namespace server {

namespace {

constexpr int kPage = 500;

// The object and key checks come before the lookup because operator[] on a const Json requires the
// key to exist. A record without a status compares as null and counts as not open.
bool isOpenStatus(const Json &loan)
{
    const Json &status = loan.is_object() && loan.contains("status") ? loan["status"] : Json();
    return status == "active" || status == "overdue";
}

} // namespace

Json openLoanRecords(Transaction &tx, const QString &organizationId, QDate today)
{
    // The ledger's own list, in its default order: open loans first, so the
    // pages stop at the first closed one.
    Json open = Json::array();
    ListQuery query;
    query.limit = kPage;
    // Two ways out: the first closed loan, or a page shorter than kPage. With 1000 loans, all
    // open, two full pages are followed by an empty third, which ends the loop.
    for (query.offset = 0;; query.offset += kPage) {
        const Json page = Json::parse(listLoansText(tx, organizationId, query, std::nullopt, today));
        const Json &data = page["data"];
        for (const Json &loan : data) {
            if (!isOpenStatus(loan))
                return open;
            open.push_back(loan);
        }
        if (int(data.size()) < kPage)
            return open;
    }
}

PortfolioCounts portfolioCounts(Transaction &tx, const QString &organizationId)
{
    PortfolioCounts summary;
    const std::optional<SqlRow> individuals = tx.one(
        u"SELECT COUNT(*) FROM clients WHERE organization_id = ? AND client_type = 'individual' AND archived = FALSE"_qs,
        {organizationId});
    const std::optional<SqlRow> businesses = tx.one(
        u"SELECT COUNT(*) FROM businesses WHERE organization_id = ? AND deleted_at IS NULL AND active = TRUE"_qs,
        {organizationId});
    summary.clients = (individuals ? individuals->whole(0) : 0) + (businesses ? businesses->whole(0) : 0);

    QStringList stages;
    // isOpenStage decides which stages count as pending; this list only offers it the candidates,
    // so a new stage must be added here to be counted.
    for (Stage stage : {Stage::Documentation, Stage::Analysis, Stage::Committee, Stage::Approved, Stage::Rejected,
                        Stage::Disbursed, Stage::Archived, Stage::Cancelled}) {
        if (isOpenStage(stage))
            stages << stageCode(stage);
    }
    // Parameters bind by position: the organisation first, then one stage for each placeholder in
    // the IN list.
    SqlParams params{organizationId};
    for (const QString &stage : stages)
        params.push_back(stage);
    const std::optional<SqlRow> pending = tx.one(
        u"SELECT COUNT(*) FROM requests WHERE organization_id = ? AND stage IN ("_qs + placeholderList(stages.size()) + u")"_qs,
        params);
    summary.pendingRequests = pending ? pending->whole(0) : 0;
    return summary;
}

PortfolioSummary portfolioSummary(Transaction &tx, const QString &organizationId, QDate today)
{
    const PortfolioCounts counts = portfolioCounts(tx, organizationId);
    const PortfolioPosition position = portfolioPosition(tx, organizationId, today);
    PortfolioSummary summary;
    summary.clients = counts.clients;
    summary.pendingRequests = counts.pendingRequests;
    summary.outstandingCents = position.balanceCents;
    summary.overdueCents = position.overdueCents;
    return summary;
}

} // namespace server
