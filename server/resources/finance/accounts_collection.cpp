/*
 * Defines two views of one accounts table, all accounts and the active ones, and serves the active
 * ones to payment forms. The second view is a copy of the first with a filter and another default
 * order, so both share columns, search fields and the conversion of a row to JSON.
 */
#include "server/resources/finance/accounts_collection.h"

#include "server/api/api_routes.h"

namespace server {

// Reads the columns by name, so a query whose rows come here has to select each of them, as
// accountsSpec does.
Json accountJson(const SqlRow &row)
{
    Json account = Json::object();
    account["id"] = row.text(u"id"_qs).toStdString();
    account["code"] = row.text(u"code"_qs).toStdString();
    account["name"] = row.text(u"name"_qs).toStdString();
    account["type"] = row.text(u"type"_qs).toStdString();
    account["currency"] = row.text(u"currency"_qs).toStdString();
    account["balance_cents"] = row.whole(u"balance_cents"_qs);
    account["opening_balance_cents"] = row.whole(u"opening_balance_cents"_qs);
    account["active"] = row.flag(u"active"_qs);
    account["status"] = row.text(u"status"_qs).toStdString();
    account["created_at"] = row.text(u"created_at"_qs).toStdString();
    account["updated_at"] = row.text(u"updated_at"_qs).toStdString();
    account["version"] = row.whole(u"version"_qs);
    return account;
}

const CollectionSpec &accountsSpec()
{
    static const CollectionSpec spec{
        u"accounts"_qs,
        u"id, code, name, type, currency, balance_cents, opening_balance_cents, active, status, created_at, "
        "updated_at, version"_qs,
        {u"name"_qs, u"code"_qs},
        {{u"created_at"_qs, u"created_at"_qs}, {u"name"_qs, u"name"_qs, true}, {u"status"_qs, u"status"_qs},
         {u"balance_cents"_qs, u"balance_cents"_qs}},
        u"created_at DESC, id DESC"_qs,
        QString(),
        accountJson,
        nullptr,
    };
    return spec;
}

const CollectionSpec &activeAccountsSpec()
{
    // The copy is made once, at the first call, and changed before it becomes const; accountsSpec
    // stays as it was. A column added there appears here too.
    static const CollectionSpec spec = [] {
        CollectionSpec active = accountsSpec();
        active.filter = u"active = TRUE"_qs;
        // The picker lists the main cash account first, then by name.
        active.defaultOrder = u"created_at ASC, id ASC"_qs;
        return active;
    }();
    return spec;
}

void registerPaymentAccountRoutes(ApiRoutes &routes)
{
    routes.get("/payment-accounts", [](const Request &, const Caller &caller, Transaction &tx) {
        Json data = allRecords(tx, activeAccountsSpec(), caller.organizationId());
        Json answer = Json::object();
        // The size is taken before data is moved into the answer; after the move it would no
        // longer tell the number of accounts.
        answer["total"] = data.size();
        answer["data"] = std::move(data);
        return Answer::ok(answer);
    });
}

} // namespace server
