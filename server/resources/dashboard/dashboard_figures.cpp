/*
 * Assembles the dashboard answer from three kinds of source: the portfolio position as of today,
 * the movements summed per local day, and short lists read straight from the tables. The movements
 * are loaded once, over a window wide enough for both the requested range and the longest month
 * trend, and the totals and trends are then cut from that one map in memory. The position ignores
 * the requested range, while the paid, collected and disbursed sums follow it. Grouping is left to
 * helpers that run no queries.
 */
#include "server/resources/dashboard/dashboard_figures.h"

#include "server/documents/report_data.h"
#include "server/ledger/portfolio_position.h"
#include "server/resources/dashboard/dashboard_groupings.h"
#include "server/resources/dashboard/dashboard_movements.h"
#include "server/storage/transaction.h"

namespace server {

namespace {

constexpr int kRecentRows = 10;

// {"client", "amountCents", "at"} of each row (client name, cents, instant).
Json movementList(Transaction &tx, const QString &sql, const SqlParams &params)
{
    // Columns are read by position, so each query must select the name, the cents and the instant
    // in this order. No rows give an empty array, not null.
    Json list = Json::array();
    for (const SqlRow &row : tx.all(sql, params)) {
        Json item = Json::object();
        item["client"] = row.utf8(0);
        item["amountCents"] = row.whole(1);
        item["at"] = row.utf8(2);
        list.push_back(std::move(item));
    }
    return list;
}

Json recentActivity(Transaction &tx, const QString &organizationId)
{
    Json list = Json::array();
    // The newest entries of the organisation whatever the requested range. The id settles the
    // order of entries with the same instant, so the cut at the limit is stable.
    for (const SqlRow &row : tx.all(u"SELECT actor_name, action, created_at FROM audit_log WHERE organization_id = ? "
                                    "ORDER BY created_at DESC, id DESC LIMIT ?"_qs,
                                    {organizationId, kRecentRows})) {
        Json item = Json::object();
        item["actor"] = row.utf8(0);
        item["action"] = row.utf8(1);
        item["at"] = row.utf8(2);
        list.push_back(std::move(item));
    }
    return list;
}

std::map<QString, qint64> clientsByGender(Transaction &tx, const QString &organizationId)
{
    std::map<QString, qint64> counts;
    // The counts are added, not assigned, so groups whose gender reads as the same text are merged
    // instead of one replacing the other.
    for (const SqlRow &row : tx.all(u"SELECT gender, COUNT(*) FROM clients WHERE organization_id = ? "
                                    "AND client_type = 'individual' AND archived = FALSE GROUP BY gender"_qs,
                                    {organizationId}))
        counts[row.text(0)] += row.whole(1);
    return counts;
}

} // namespace

Json dashboardFigures(Transaction &tx, const QString &organizationId, const DayRange &range, QDate today,
                      const QTimeZone &zone)
{
    const PortfolioCounts counts = portfolioCounts(tx, organizationId);
    const PortfolioPosition position = portfolioPosition(tx, organizationId, today);
    // Wider than `range` on purpose: the month trends reach back further than a short range does.
    // Anything meant for the range alone must go through `totalOver`, as the next line does.
    const DayMovements days = movementsByDay(tx, organizationId, trendWindow(range), zone);
    const DayMovement inRange = totalOver(days, range);
    const InstantBounds bounds = instantBounds(range, zone);

    Json answer = Json::object();
    answer["clients"] = counts.clients;
    // The cast turns the unsigned size into the signed integer type used for the other figures.
    answer["active_loans"] = qint64(position.loans.size());
    answer["pending_requests"] = counts.pendingRequests;
    answer["outstanding_cents"] = position.balanceCents;
    answer["overdue_cents"] = position.overdueCents;
    answer["overdue_loans"] = position.overdueLoans;
    answer["due_soon_cents"] = position.dueSoonCents;
    answer["due_soon_loans"] = position.dueSoonLoans;
    // These two sums, like the paid amounts below, cover the requested range, whatever its length.
    answer["disbursed_this_month_cents"] = inRange.disbursedCents;
    answer["collected_this_month_cents"] = inRange.collectedCents;
    answer["pending_principal_cents"] = position.openPrincipalCents;
    answer["pending_interest_cents"] = position.openInterestCents;
    answer["pending_late_interest_cents"] = position.pendingLateInterestCents;
    answer["pending_penalty_cents"] = position.pendingPenaltyCents;
    answer["paid_principal_cents"] = inRange.paidPrincipalCents;
    answer["paid_interest_cents"] = inRange.paidInterestCents;
    answer["paid_late_interest_cents"] = inRange.paidLateInterestCents;
    answer["paid_penalty_cents"] = inRange.paidPenaltyCents;

    Json trends = Json::object();
    trends["period"] = periodTrend(days, range);
    // Each trend ends on the last day of the range, not on today, and is stored under its number
    // of months as text: "12", "6" and "3".
    for (const int months : {12, 6, 3})
        trends[std::to_string(months)] = monthTrend(days, range.to, months);
    answer["trends"] = std::move(trends);
    answer["ageing"] = ageingBands(position.loans);

    // Shared by the two queries below, so both must keep the placeholders in this order:
    // organisation, start, end, limit. The start is included and the end is not, so an instant
    // exactly on the end belongs to the next range.
    const SqlParams rangeParams {organizationId, bounds.from, bounds.until, kRecentRows};
    answer["recent_repayments"] = movementList(
        tx,
        u"SELECT c.name, p.amount_cents, p.created_at FROM payments p JOIN loans l ON l.id = p.loan_id "
        "JOIN clients c ON c.id = l.client_id WHERE p.organization_id = ? AND p.created_at >= ? "
        "AND p.created_at < ? AND p.status = 'confirmed' ORDER BY p.created_at DESC, p.id DESC LIMIT ?"_qs,
        rangeParams);
    // A loan with no disbursement instant fails both comparisons and stays out. Top-ups count in
    // the disbursed sum but are not listed here, as only the loans table is read.
    answer["recent_disbursements"] = movementList(
        tx,
        u"SELECT c.name, l.amount_cents, l.disbursed_at FROM loans l JOIN clients c ON c.id = l.client_id "
        "WHERE l.organization_id = ? AND l.disbursed_at >= ? AND l.disbursed_at < ? "
        "ORDER BY l.disbursed_at DESC, l.id DESC LIMIT ?"_qs,
        rangeParams);
    answer["recent_activity"] = recentActivity(tx, organizationId);
    answer["loan_distribution"] = loanDistribution(loanCountsByState(tx, organizationId));
    answer["client_distribution"] = clientDistribution(clientsByGender(tx, organizationId));
    answer["currencies"] = currencyExposure(position.loans);
    answer["demo"] = false;
    return answer;
}

} // namespace server
