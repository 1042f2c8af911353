/*
 * Sums loans paid out, top-ups, confirmed payments and requests per local day, and cuts totals and
 * trends from the result. One pass of four grouped queries fills a map from day to sums; the later
 * functions only read that map. They can see no further than the range it was loaded with, so it
 * has to be loaded over `trendWindow` before month trends are asked for. A day without movements
 * has no entry and counts as zero.
 */
#include "server/resources/dashboard/dashboard_movements.h"

#include "server/storage/transaction.h"

#include <QDateTime>
#include <functional>

namespace server {

namespace {

// A range of up to 62 days is shown day by day, a longer one month by month.
constexpr qint64 kMaxDailyBuckets = 62;
// Must be at least the largest number of months passed to `monthTrend`; otherwise the earliest
// months would lie outside the loaded days and show zero.
constexpr int kLongestMonthTrend = 12;

// Rows are summed per UTC hour by the database ("YYYY-MM-DDTHH", a prefix
// of the stored instant) and each hour goes to its local day here: exact for
// the institution zones, whose offsets are whole hours, and far fewer rows
// than one per movement.
class LocalDays
{
public:
    explicit LocalDays(const QTimeZone &zone) : m_zone(zone) {}

    QDate of(const QString &hour)
    {
        // Each hour is converted once and remembered. The four queries share one object, so an
        // hour seen in payments costs only a lookup in requests.
        const auto found = m_days.find(hour);
        if (found != m_days.end())
            return found->second;
        // The suffix completes the hour to a full UTC instant. With a zone one hour ahead of UTC,
        // hour 23 of 31 March becomes midnight and is booked on 1 April.
        const QDateTime instant = QDateTime::fromString(hour + u":00:00.000Z"_qs, Qt::ISODateWithMs);
        const QDate day = instant.isValid() ? instant.toTimeZone(m_zone).date() : QDate();
        m_days.emplace(hour, day);
        return day;
    }

private:
    QTimeZone m_zone;
    std::map<QString, QDate> m_days;
};

void collect(Transaction &tx, const QString &sql, const SqlParams &params, LocalDays &localDays, DayMovements &days,
             const std::function<void(DayMovement &, const SqlRow &)> &add)
{
    for (const SqlRow &row : tx.all(sql, params)) {
        // An hour that cannot be read gives an invalid day and its row is skipped, so no entry
        // with an invalid date gets into the map. `days[day]` starts a new day at zero, and every
        // query adds to the same entry.
        const QDate day = localDays.of(row.text(0));
        if (day.isValid())
            add(days[day], row);
    }
}

Json trendItem(const char *key, const QString &label, const DayMovement &movement)
{
    Json item = Json::object();
    item[key] = label.toStdString();
    item["disbursed_cents"] = movement.disbursedCents;
    item["collected_cents"] = movement.collectedCents;
    item["requests"] = movement.requests;
    return item;
}

QDate firstOfMonth(QDate day)
{
    return QDate(day.year(), day.month(), 1);
}

} // namespace

DayMovement &DayMovement::operator+=(const DayMovement &other)
{
    disbursedCents += other.disbursedCents;
    collectedCents += other.collectedCents;
    paidPrincipalCents += other.paidPrincipalCents;
    paidInterestCents += other.paidInterestCents;
    paidLateInterestCents += other.paidLateInterestCents;
    paidPenaltyCents += other.paidPenaltyCents;
    requests += other.requests;
    return *this;
}

DayMovements movementsByDay(Transaction &tx, const QString &organizationId, const DayRange &range,
                            const QTimeZone &zone)
{
    // The local days become instants with an included start and an excluded end, so neighbouring
    // ranges never count a movement twice.
    const InstantBounds bounds = instantBounds(range, zone);
    const SqlParams params {organizationId, bounds.from, bounds.until};
    LocalDays localDays(zone);
    DayMovements days;
    collect(tx,
            u"SELECT substr(disbursed_at, 1, 13), SUM(amount_cents) FROM loans WHERE organization_id = ? "
            "AND disbursed_at >= ? AND disbursed_at < ? GROUP BY substr(disbursed_at, 1, 13)"_qs,
            params, localDays, days, [](DayMovement &day, const SqlRow &row) { day.disbursedCents += row.whole(1); });
    // A top-up pays out more money on an existing loan, so it joins the disbursed sum of the day
    // it was made.
    collect(tx,
            u"SELECT substr(created_at, 1, 13), SUM(amount_cents) FROM loan_adjustments WHERE organization_id = ? "
            "AND created_at >= ? AND created_at < ? AND adjustment_type = 'topup' GROUP BY substr(created_at, 1, 13)"_qs,
            params, localDays, days, [](DayMovement &day, const SqlRow &row) { day.disbursedCents += row.whole(1); });
    // Selected columns and the `whole(1)` to `whole(5)` reads below match by position and must be
    // changed together.
    collect(tx,
            u"SELECT substr(created_at, 1, 13), SUM(amount_cents), SUM(principal_cents), SUM(interest_cents), "
            "SUM(late_interest_cents), SUM(penalty_cents) FROM payments WHERE organization_id = ? "
            "AND created_at >= ? AND created_at < ? AND status = 'confirmed' GROUP BY substr(created_at, 1, 13)"_qs,
            params, localDays, days, [](DayMovement &day, const SqlRow &row) {
                day.collectedCents += row.whole(1);
                day.paidPrincipalCents += row.whole(2);
                day.paidInterestCents += row.whole(3);
                day.paidLateInterestCents += row.whole(4);
                day.paidPenaltyCents += row.whole(5);
            });
    collect(tx,
            u"SELECT substr(created_at, 1, 13), COUNT(*) FROM requests WHERE organization_id = ? "
            "AND created_at >= ? AND created_at < ? GROUP BY substr(created_at, 1, 13)"_qs,
            params, localDays, days, [](DayMovement &day, const SqlRow &row) { day.requests += row.whole(1); });
    return days;
}

DayRange trendWindow(const DayRange &range)
{
    // The last month counts as one of the twelve, hence 1 - 12 = -11 months: a range ending on 15
    // August starts its window on 1 September of the year before. A range that starts earlier
    // still keeps its own start.
    const QDate firstMonth = firstOfMonth(range.to).addMonths(1 - kLongestMonthTrend);
    return {std::min(range.from, firstMonth), range.to};
}

DayMovement totalOver(const DayMovements &days, const DayRange &range)
{
    DayMovement total;
    // Both ends are included. Starting at `lower_bound` works even if the first day has no entry.
    for (auto it = days.lower_bound(range.from); it != days.end() && it->first <= range.to; ++it)
        total += it->second;
    return total;
}

Json periodTrend(const DayMovements &days, const DayRange &range)
{
    Json items = Json::array();
    if (range.days() <= kMaxDailyBuckets) {
        // Walks the calendar and not the map, so a day without movements still gets a bucket with
        // zeros.
        for (QDate day = range.from; day <= range.to; day = day.addDays(1))
            items.push_back(trendItem("bucket", day.toString(Qt::ISODate), totalOver(days, {day, day})));
        return items;
    }
    for (QDate month = firstOfMonth(range.from); month <= range.to; month = month.addMonths(1)) {
        // The first and last months are cut to the range. From 20 January to 10 April the buckets
        // cover 20–31 January, all of February and March, and 1–10 April.
        const DayRange part {std::max(month, range.from), std::min(month.addMonths(1).addDays(-1), range.to)};
        items.push_back(trendItem("bucket", month.toString(u"yyyy-MM"_qs), totalOver(days, part)));
    }
    return items;
}

Json monthTrend(const DayMovements &days, QDate lastDay, int months)
{
    Json items = Json::array();
    // With 3 months and a last day of 15 August the items are June, July and 1–15 August. Unlike
    // the period trend, the first month is always whole.
    for (QDate month = firstOfMonth(lastDay).addMonths(1 - months); month <= lastDay; month = month.addMonths(1)) {
        const DayRange part {month, std::min(month.addMonths(1).addDays(-1), lastDay)};
        items.push_back(trendItem("month", month.toString(u"yyyy-MM"_qs), totalOver(days, part)));
    }
    return items;
}

} // namespace server
