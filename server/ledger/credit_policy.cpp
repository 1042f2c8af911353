#include "server/ledger/credit_policy.h"

#include "core/domain/json.h"
#include "server/storage/transaction.h"

#include <cmath>

namespace server {

namespace {

// Settings rows hold the JSON the batch write accepted, of the key's kind:
// a boolean for the flags, a number of meticais for the amount. A row of
// another kind (written outside the server) keeps the default.
void readFlag(const Json &value, bool &target)
{
    if (value.is_boolean())
        target = value.get<bool>();
}

void readMeticais(const Json &value, qint64 &targetCents)
{
    if (!value.is_number())
        return;
    const double meticais = value.get<double>();
    if (std::isfinite(meticais) && meticais >= 0 && meticais < 1e15)
        targetCents = qint64(std::llround(meticais * 100));
}

} // namespace

CreditPolicy readCreditPolicy(Transaction &tx, const QString &organizationId)
{
    CreditPolicy policy;
    const std::vector<SqlRow> rows = tx.all(
        u"SELECT key, value_json FROM organization_settings WHERE organization_id = ? "
        "AND key IN ('selfApproval', 'escalationAmount', 'dualControl')"_qs,
        {organizationId});
    for (const SqlRow &row : rows) {
        const QString key = row.text(0);
        const Json value = Json::parse(row.utf8(1), nullptr, false);
        if (value.is_discarded())
            continue;
        if (key == u"selfApproval") {
            readFlag(value, policy.selfApproval);
        } else if (key == u"dualControl") {
            readFlag(value, policy.dualControl);
        } else if (key == u"escalationAmount") {
            readMeticais(value, policy.escalationAmountCents);
        }
    }
    return policy;
}

} // namespace server
