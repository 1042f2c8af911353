/*
 * Defines how cash entries are listed, searched and sorted. The account's name is looked up when
 * the list is read, so a renamed account shows its present name on old entries too.
 */
#include "server/resources/finance/cash_entries_collection.h"

namespace server {

const CollectionSpec &cashEntriesSpec()
{
    // Shared because the spec holds the mapping as well as the row function using it. It must stay
    // above spec, whose initialiser copies the pointer.
    static const auto record = std::make_shared<const RowJson>(std::vector<RowField> {
        {"id", u"id"_qs},
        {"code", u"code"_qs},
        {"account_id", u"account_id"_qs},
        {"account_name", u"account_name"_qs},
        {"type", u"type"_qs},
        {"source", u"source"_qs},
        {"amount_cents", u"amount_cents"_qs, RowFieldKind::Whole},
        {"description", u"description"_qs},
        {"reference_code", u"reference_code"_qs, RowFieldKind::OptionalText},
        {"client_name", u"client_name"_qs, RowFieldKind::OptionalText},
        {"loan_id", u"loan_id"_qs, RowFieldKind::OptionalText},
        {"payment_id", u"payment_id"_qs, RowFieldKind::OptionalText},
        {"created_by_name", u"created_by_name"_qs, RowFieldKind::OptionalText},
        {"created_at", u"created_at"_qs},
    });
    // The subquery keeps an entry in the list with a NULL name if no account matches, where an
    // inner join would drop it.
    static const CollectionSpec spec {
        u"cash_entries"_qs,
        u"id, code, account_id, (SELECT a.name FROM accounts a WHERE a.id = cash_entries.account_id) AS account_name, "
        "type, source, amount_cents, description, reference_code, client_name, loan_id, payment_id, created_by_name, "
        "created_at"_qs,
        {u"description"_qs, u"code"_qs, u"reference_code"_qs, u"client_name"_qs},
        {{u"created_at"_qs, u"created_at"_qs}, {u"amount_cents"_qs, u"amount_cents"_qs}},
        u"created_at DESC, id DESC"_qs,
        QString(),
        [](const SqlRow &row) { return record->toJson(row); },
        record,
    };
    return spec;
}

} // namespace server
