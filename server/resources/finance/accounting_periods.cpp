/*
 * Closes a calendar month by counting its journal entries, summing their lines and storing the
 * totals in one row, and defines the list of those rows. A close works inside the caller's
 * transaction and in a fixed order: the month must have ended, the totals are taken, the insert
 * decides whether this call is the one that closes, and only then is the audit written. The totals
 * are a snapshot that nothing here computes again.
 */
#include "server/resources/finance/accounting_periods.h"

#include "server/api/audit_trail.h"
#include "server/api/caller.h"
#include "server/api/day_range.h"
#include "server/api/organization_today.h"
#include "server/http/http_error.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <QTimeZone>
#include <QUuid>

namespace server {

namespace {

// Shapes both the rows of the list and the answer to a close. Its columns are the ones
// accountingPeriodsSpec selects, so a field added here needs its column there as well.
const RowJson &periodRecord()
{
    static const RowJson record({
        {"id", u"id"_qs},
        {"period", u"period"_qs},
        {"status", u"status"_qs},
        {"closed_at", u"closed_at"_qs},
        {"closed_by_name", u"closed_by_name"_qs},
        {"entries", u"entries"_qs, RowFieldKind::Whole},
        {"debit_cents", u"debit_cents"_qs, RowFieldKind::Whole},
        {"credit_cents", u"credit_cents"_qs, RowFieldKind::Whole},
        {"created_at", u"created_at"_qs},
    });
    return record;
}

struct JournalTotals
{
    qint64 entries = 0;
    qint64 debitCents = 0;
    qint64 creditCents = 0;
};

// The bounds are half open: an entry made at the first instant of the next month counts there and
// not here, so neighbouring months neither overlap nor leave a gap.
JournalTotals journalTotals(Transaction &tx, const QString &organizationId, const InstantBounds &bounds)
{
    const SqlParams params {organizationId, bounds.from, bounds.until};
    JournalTotals totals;
    // Entries are counted apart from the sums because the join below repeats an entry for each of
    // its lines: one with two lines would count as 2.
    if (const std::optional<SqlRow> row = tx.one(u"SELECT COUNT(*) FROM journal_entries WHERE organization_id = ? "
                                                 "AND created_at >= ? AND created_at < ?"_qs,
                                                 params))
        totals.entries = row->whole(0);
    if (const std::optional<SqlRow> row
        = tx.one(u"SELECT SUM(l.debit_cents), SUM(l.credit_cents) FROM journal_lines l "
                 "JOIN journal_entries e ON e.id = l.entry_id WHERE e.organization_id = ? "
                 "AND e.created_at >= ? AND e.created_at < ?"_qs,
                 params)) {
        totals.debitCents = row->whole(0);
        totals.creditCents = row->whole(1);
    }
    return totals;
}

} // namespace

const CollectionSpec &accountingPeriodsSpec()
{
    // The zero-padded "yyyy-MM" text sorts as the calendar does, so ordering by period gives the
    // months in time order. A sort by name uses the same text.
    static const CollectionSpec spec {
        u"accounting_periods"_qs,
        u"id, period, status, closed_at, closed_by_name, entries, debit_cents, credit_cents, created_at"_qs,
        {u"period"_qs},
        {{u"created_at"_qs, u"created_at"_qs}, {u"name"_qs, u"period"_qs}, {u"status"_qs, u"status"_qs}},
        u"period DESC, id DESC"_qs,
        QString(),
        [](const SqlRow &row) { return periodRecord().toJson(row); },
        nullptr,
    };
    return spec;
}

std::optional<QDate> parsePeriodMonth(std::string_view text)
{
    // Only the length and the hyphen are checked here; parseIsoDay judges the rest. "2026-03"
    // becomes "2026-03-01" and gives that day, while "2026-13" names no real day and gives none.
    if (text.size() != 7 || text[4] != '-')
        return std::nullopt;
    return parseIsoDay(std::string(text) + "-01");
}

Json closeAccountingPeriod(Transaction &tx, const Caller &caller, QDate month)
{
    const QString organizationId = caller.organizationId();
    // Relies on month being a first day: from 15 March the range below would run to 14 April while
    // the stored period still said March.
    const QDate nextMonth = month.addMonths(1);
    // March 2026 can be closed from 1 April on, when nextMonth equals today, but not yet on 31
    // March.
    if (nextMonth > organizationToday(tx, organizationId))
        throw Unprocessable("Só é possível encerrar meses já terminados.");
    const QString period = month.toString(u"yyyy-MM"_qs);
    const QTimeZone zone(organizationTimeZone(tx, organizationId).toUtf8());
    const JournalTotals totals
        = journalTotals(tx, organizationId, instantBounds(DayRange {month, nextMonth.addDays(-1)}, zone));

    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString now = utcNowText();
    // A second close, also one running at the same time, finds the month's
    // row there and stores nothing.
    const qint64 stored = tx.exec(
        u"INSERT INTO accounting_periods (id, organization_id, period, status, entries, debit_cents, credit_cents, "
        "closed_at, closed_by, closed_by_name, created_at, updated_at, version) "
        "VALUES (?, ?, ?, 'closed', ?, ?, ?, ?, ?, ?, ?, ?, 1) ON CONFLICT (organization_id, period) DO NOTHING"_qs,
        {id, organizationId, period, totals.entries, totals.debitCents, totals.creditCents, now, caller.userId(),
         caller.displayName(), now, now});
    // A conflict raises no database error, so the row count is the only sign that the month was
    // closed before. Throwing here also keeps the audit from recording a close that did not
    // happen.
    if (stored != 1)
        throw Unprocessable("Este período já está encerrado.");

    Json details = Json::object();
    details["period"] = period.toStdString();
    details["entries"] = totals.entries;
    details["debit_cents"] = totals.debitCents;
    details["credit_cents"] = totals.creditCents;
    writeAudit(tx, caller, u"accounting.period.close"_qs, id, period, details);
    const std::optional<SqlRow> row = findRecord(tx, accountingPeriodsSpec(), organizationId, id);
    return row ? periodRecord().toJson(*row) : Json::object();
}

} // namespace server
