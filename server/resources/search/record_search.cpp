/*
 * Finds clients, businesses, requests and loans by one search text and shapes them into the items
 * the dialog lists. Each finder names its columns, has matchOf build the condition with its bound
 * values, and hands both to matchingRows, which adds the organisation, the order and the limit.
 * The rows are then read by column position, so a SELECT list and the indexes under it must change
 * together. Placeholders are filled by position too: organisation first, match values next, limit
 * last.
 */
#include "server/resources/search/record_search.h"

#include "core/domain/money.h"
#include "server/api/organization_today.h"
#include "server/api/search_text.h"
#include "server/documents/document_text.h"
#include "server/http/request_id.h"
#include "server/ledger/loan_figures.h"
#include "server/storage/transaction.h"

#include <QDate>
#include <QStringList>

namespace server {

namespace {

// "(fold(c1) LIKE ? … OR phone LIKE ? OR id = ?)" and its parameters. The
// columns are our own identifiers; only the search text is bound.
struct Match
{
    QString condition;
    // One value for each ? in the condition, in the same order; matchOf adds to both in the same
    // step.
    SqlParams params;
};

// Column and text are both folded, the column in SQL for the dialect in use, so the two foldings
// must agree. For clients, "84 123 4567" gives four alternatives: three text columns with the
// folded text, and the phone with "841234567", which "+258841234567" contains.
Match matchOf(Transaction &tx, const QStringList &textColumns, const QString &phoneColumn, const QString &idColumn,
              const SearchTerm &term)
{
    const QString pattern = likeContainsPattern(foldForSearch(term.text));
    QStringList alternatives;
    Match match;
    for (const QString &column : textColumns) {
        alternatives << sqlFoldExpression(column, tx.dialect()) + u" LIKE ? ESCAPE '\\'"_qs;
        match.params.push_back(pattern);
    }
    // Phones are stored as "+258841234567"; people type "84 123 4567".
    QString digits = term.text;
    // Only blanks and dashes go. A leading plus stays and still matches the stored form: "+258 84"
    // becomes "+25884".
    digits.remove(u' ').remove(u'-');
    // A text of dashes alone leaves nothing here, and a "contains" pattern around nothing would
    // match every stored phone.
    if (!digits.isEmpty()) {
        alternatives << phoneColumn + u" LIKE ? ESCAPE '\\'"_qs;
        match.params.push_back(likeContainsPattern(digits));
    }
    // Ids are compared whole, so the text is tried only when it is a full UUID. Lower case lets
    // one typed in capitals find an id stored in small letters.
    if (isUuidText(term.text.toStdString())) {
        alternatives << idColumn + u" = ?"_qs;
        match.params.push_back(term.text.toLower());
    }
    // The parentheses are essential: AND binds tighter than OR, so without them any alternative
    // after the first would match rows of other organisations.
    match.condition = u"("_qs + alternatives.join(u" OR "_qs) + u")"_qs;
    return match;
}

// The scope must hold exactly one ?, the organisation's, because its value is bound first. A
// client search for "Ana" binds six values: the organisation, three text patterns, one phone
// pattern and the limit.
std::vector<SqlRow> matchingRows(Transaction &tx, const QString &select, const QString &scope, const Match &match,
                                 const QString &order, const QString &organizationId, int limit)
{
    SqlParams params{organizationId};
    params.insert(params.end(), match.params.begin(), match.params.end());
    params.push_back(limit);
    return tx.all(select + u" WHERE "_qs + scope + u" AND "_qs + match.condition + u" ORDER BY "_qs + order
                      + u" LIMIT ?"_qs,
                  params);
}

Json result(const QString &id, const QString &title, const QString &subtitle, const char *path)
{
    Json item = Json::object();
    item["id"] = id.toStdString();
    item["title"] = title.toStdString();
    item["subtitle"] = subtitle.toStdString();
    item["path"] = path;
    return item;
}

// "a · b", leaving out what is empty.
QString joined(const QStringList &parts)
{
    // An empty part takes its separator with it: a code with a blank document gives the code
    // alone, with no trailing dot.
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            kept << part.trimmed();
    }
    return kept.join(u" · "_qs);
}

} // namespace

std::vector<Json> findIndividualClients(Transaction &tx, const QString &organizationId, const SearchTerm &term)
{
    const Match match = matchOf(tx, {u"name"_qs, u"code"_qs, u"document"_qs}, u"phone"_qs, u"id"_qs, term);
    std::vector<Json> found;
    // Sorting by the folded name keeps accents and capitals from splitting the list. The id
    // settles equal names, so the limit cuts at the same place each time.
    for (const SqlRow &row : matchingRows(tx, u"SELECT id, code, name, document FROM clients"_qs,
                                          u"organization_id = ?"_qs, match,
                                          sqlFoldExpression(u"name"_qs, tx.dialect()) + u", id"_qs, organizationId,
                                          term.limit)) {
        found.push_back(result(row.text(0), row.text(2), joined({row.text(1), row.text(3)}), "clients"));
    }
    return found;
}

std::vector<Json> findBusinesses(Transaction &tx, const QString &organizationId, const SearchTerm &term)
{
    // Trading name and registration number are searched but not shown, so a hit may carry a legal
    // name that does not contain the text.
    const Match match = matchOf(tx,
                                {u"legal_name"_qs, u"trading_name"_qs, u"code"_qs, u"registration_number"_qs,
                                 u"tax_number"_qs},
                                u"phone"_qs, u"id"_qs, term);
    std::vector<Json> found;
    for (const SqlRow &row :
         matchingRows(tx, u"SELECT id, code, legal_name, tax_number FROM businesses"_qs,
                      u"organization_id = ? AND deleted_at IS NULL"_qs, match,
                      sqlFoldExpression(u"legal_name"_qs, tx.dialect()) + u", id"_qs, organizationId, term.limit)) {
        found.push_back(result(row.text(0), row.text(2), joined({row.text(1), row.text(3)}), "businesses"));
    }
    return found;
}

std::vector<Json> findRequests(Transaction &tx, const QString &organizationId, const SearchTerm &term)
{
    // The client's name, document and phone are searched as well, so a client's phone number finds
    // the requests made for them. The prefixes are needed because the joined tables share column
    // names.
    const Match match = matchOf(tx, {u"r.code"_qs, u"c.name"_qs, u"c.document"_qs}, u"c.phone"_qs, u"r.id"_qs, term);
    std::vector<Json> found;
    for (const SqlRow &row : matchingRows(
             tx,
             u"SELECT r.id, r.code, c.name, p.name, r.amount_cents FROM requests r "
             "JOIN clients c ON c.id = r.client_id JOIN products p ON p.id = r.product_id"_qs,
             u"r.organization_id = ?"_qs, match, u"r.created_at DESC, r.id DESC"_qs, organizationId, term.limit)) {
        found.push_back(result(row.text(0), joined({row.text(1), row.text(2)}),
                               joined({row.text(3), Money(row.whole(4)).toString()}), "requests"));
    }
    return found;
}

std::vector<Json> findContracts(Transaction &tx, const QString &organizationId, const SearchTerm &term)
{
    // The code of the request behind a loan also finds the loan, which is why requests are joined
    // although none of their columns is selected.
    const Match match = matchOf(tx, {u"l.code"_qs, u"r.code"_qs, u"c.name"_qs, u"c.document"_qs}, u"c.phone"_qs,
                                u"l.id"_qs, term);
    // Read once, so that every loan in the answer is judged against the same day.
    const QDate today = organizationToday(tx, organizationId);
    std::vector<Json> found;
    for (const SqlRow &row : matchingRows(
             tx,
             u"SELECT l.id, l.code, c.name, l.state, l.oldest_open_due_date, l.balance_cents FROM loans l "
             "JOIN clients c ON c.id = l.client_id JOIN requests r ON r.id = l.request_id"_qs,
             u"l.organization_id = ?"_qs, match, u"l.created_at DESC, l.id DESC"_qs, organizationId, term.limit)) {
        const LoanState state = loanStateFromCode(row.text(3));
        const std::optional<QString> oldestDue = row.optionalText(4);
        // Days overdue count only for an open loan that still has an open due date; otherwise they
        // are 0 and the status rests on the state alone.
        const int daysOverdue = state == LoanState::Open && oldestDue
            ? daysOverdueSince(QDate::fromString(*oldestDue, Qt::ISODate), today)
            : 0;
        const QString status = loanStatusText(Json(loanStatus(state, daysOverdue).toStdString()));
        found.push_back(result(row.text(0), joined({row.text(1), row.text(2)}),
                               joined({status, u"Saldo "_qs + Money(row.whole(5)).toString()}), "contracts"));
    }
    return found;
}

} // namespace server
