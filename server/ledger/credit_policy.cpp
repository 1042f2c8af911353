#include "server/ledger/credit_policy.h"

#include "core/domain/json.h"
#include "server/storage/transaction.h"

#include <QString>
#include <cmath>

namespace server {

namespace {

// Settings are stored as the settings screen wrote them: a JSON boolean, or
// a text such as "true"; anything unreadable keeps the default.
void readFlag(const Json &value, bool &target)
{
    if (value.is_boolean()) {
        target = value.get<bool>();
    } else if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>()).trimmed().toLower();
        if (text == u"true" || text == u"sim")
            target = true;
        else if (text == u"false" || text == u"não" || text == u"nao")
            target = false;
    }
}

// An amount in meticais (whole or with cents), as a number or a text.
void readMeticais(const Json &value, qint64 &targetCents)
{
    double meticais = -1;
    if (value.is_number()) {
        meticais = value.get<double>();
    } else if (value.is_string()) {
        bool ok = false;
        const double parsed = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        if (ok)
            meticais = parsed;
    }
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
