/*
 * Collects the material for one credit contract in up to three reads that run in sequence, because
 * a later step depends on what an earlier one brought. The loan view can fill both the loan and
 * the plan, the installments read runs if the plan is still empty, and the client read needs the
 * client id held in the loan. Each read has its own catch, so one failure leaves the other results
 * in place.
 */
#include "features/credit/application/credit_contract_data.h"

#include "core/api/repository.h"
#include "core/domain/json_reading.h"


namespace {

// Copies of a list's items; an item that is no object makes the list unusable.
std::optional<std::vector<Json>> objectsOf(const Json &list)
{
    if (!list.is_array())
        return std::nullopt;
    std::vector<Json> rows;
    rows.reserve(list.size());
    for (const Json &item : list) {
        if (!item.is_object())
            return std::nullopt;
        rows.push_back(item);
    }
    return rows;
}

// Gives null when there is no loan, so the fallback client still gets its keys.
Json presentOrNull(const std::optional<Json> &loan, std::string_view key)
{
    if (!loan)
        return Json();
    return fieldOf(*loan, key);
}

} // namespace

QCoro::Task<CreditContractData> CreditContractData::load(Repository &repository, QString loanId)
{
    CreditContractData data;

    try {
        const QString path = QStringLiteral("/loans/") + loanId + QStringLiteral("/360");
        const Json view = co_await repository.get(path);
        if (view.is_object()) {
            const Json &loan = fieldOf(view, "loan");
            if (loan.is_object())
                data.loan = loan;
            if (std::optional<std::vector<Json>> rows = objectsOf(fieldOf(view, "schedule")))
                data.schedule = std::move(*rows);
        }
    } catch (...) {
        // The plan and the client fall back below; the contract itself refuses.
        data.loanFailure = std::current_exception();
    }

    // The plan is empty after a failed read, a missing or malformed schedule, or one without rows.
    // This stands after the catch because a handler cannot contain co_await.
    if (data.schedule.empty()) {
        try {
            const QString path = QStringLiteral("/loans/") + loanId + QStringLiteral("/installments");
            const Json answer = co_await repository.get(path);
            // The list is either under "data" or the answer itself; an object without such an
            // array is turned down by objectsOf and the plan stays empty.
            const Json &list = answer.is_object() && fieldOf(answer, "data").is_array() ? fieldOf(answer, "data") : answer;
            if (std::optional<std::vector<Json>> rows = objectsOf(list))
                data.schedule = std::move(*rows);
        } catch (...) {
            // A contract without a plan is still a contract.
        }
    }

    std::optional<Json> serverClient;
    const QString clientId = data.loan ? readText(*data.loan, "client_id") : QString();
    if (!clientId.isEmpty()) {
        try {
            const QString path = QStringLiteral("/clients/") + clientId + QStringLiteral("/360");
            const Json view = co_await repository.get(path);
            if (view.is_object()) {
                const Json &client = fieldOf(view, "client");
                // A view without a "client" object is taken as the client record itself.
                serverClient = client.is_object() ? client : view;
            }
        } catch (...) {
            // The loan's own client fields stand in.
        }
    }

    if (serverClient) {
        data.client = std::move(*serverClient);
    } else {
        data.client = Json::object();
        data.client["name"] = presentOrNull(data.loan, "client_name");
        data.client["phone"] = presentOrNull(data.loan, "client_phone");
        data.client["document"] = presentOrNull(data.loan, "client_document");
    }
    co_return data;
}
