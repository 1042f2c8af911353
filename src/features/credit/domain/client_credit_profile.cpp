/*
 * Works out a client's starting figures for the analysis form from the client's record, the loans
 * and their installments. from() visits each loan once, reduces its installments to those still
 * owing, and draws from that list the next obligation, the settled count and the late count. The
 * counts then go to historyText, which words the summary.
 */
#include "features/credit/domain/client_credit_profile.h"

#include "core/domain/formatters.h"
#include "core/domain/json_reading.h"

#include <algorithm>
#include <optional>

namespace {

// An amount that cannot be read counts as 0, so an installment without "paid_cents" owes its full
// principal and interest.
qint64 roundedNumber(const Json &record, std::string_view key)
{
    return readCents(record, key).value_or(0);
}

struct OpenInstallment
{
    qint64 remainingCents;
    std::optional<QDate> due;
};

std::optional<QDate> dueDateOf(const Json &installment)
{
    // The date is taken in local time because it is compared with a local day: two hours ahead of
    // UTC, 22:30Z on the 14th falls due on the 15th.
    const std::optional<QDateTime> moment = readIsoMoment(readText(installment, "due_date"));
    if (!moment)
        return std::nullopt;
    return moment->toLocalTime().date();
}

// The loan's installments still owing something, earliest due first and
// those without a date last.
std::vector<OpenInstallment> openInstallments(const std::vector<Json> &installments)
{
    std::vector<OpenInstallment> open;
    for (const Json &installment : installments) {
        // Principal 100000, interest 5000 and paid 40000 leave 65000. An overpaid installment
        // comes out negative and is dropped, so it does not lower what the others owe.
        const qint64 remaining = roundedNumber(installment, "principal_cents")
            + roundedNumber(installment, "interest_cents") - roundedNumber(installment, "paid_cents");
        if (remaining > 0)
            open.push_back({remaining, dueDateOf(installment)});
    }
    // The sort is stable, so installments due on the same day, or without a date, keep the order
    // they came in.
    std::stable_sort(open.begin(), open.end(), [](const OpenInstallment &left, const OpenInstallment &right) {
        if (left.due && right.due)
            return *left.due < *right.due;
        return left.due.has_value() && !right.due.has_value();
    });
    return open;
}

} // namespace

ClientCreditProfile ClientCreditProfile::from(const Json &client, const std::vector<Json> &loans,
                                              const QHash<QString, std::vector<Json>> &installmentsByLoan,
                                              const QDateTime &now)
{
    const QDate today = now.date();
    qint64 obligations = 0;
    int settled = 0;
    int late = 0;
    for (const Json &loan : loans) {
        // A loan with no entry in the hash gives an empty list, and its balance alone then decides
        // whether it is settled.
        const std::vector<OpenInstallment> open = openInstallments(installmentsByLoan.value(readText(loan, "id")));
        if (open.empty()) {
            // A loan with nothing open but a balance of 500 counts neither as settled nor as late,
            // yet stays in the total.
            if (roundedNumber(loan, "balance_cents") < 1)
                ++settled;
            continue;
        }
        // Only the first open installment counts: with 3000 overdue and 5000 due next, the loan
        // adds 3000.
        obligations += open.front().remainingCents;
        // An installment due today is not late, and one without a date never is. A loan counts
        // once however many of its installments are late.
        const bool isLate = std::any_of(open.begin(), open.end(), [&today](const OpenInstallment &installment) {
            return installment.due && *installment.due < today;
        });
        if (isLate)
            ++late;
    }

    ClientCreditProfile profile;
    profile.monthlyIncomeCents = roundedNumber(client, "monthly_income_cents");
    profile.monthlyExpensesCents = roundedNumber(client, "monthly_expenses_cents");
    profile.obligationsCents = obligations;
    profile.history = historyText(int(loans.size()), settled, late);
    return profile;
}

QString ClientCreditProfile::historyText(int loans, int settled, int late)
{
    if (loans == 0)
        return QStringLiteral("Sem histórico de crédito na instituição");
    const QString count = QString::number(loans) + u' '
        + (loans == 1 ? QStringLiteral("crédito") : QStringLiteral("créditos")) + QStringLiteral(" na instituição");
    const QString paid = QString::number(settled) + u' '
        + (settled == 1 ? QStringLiteral("liquidado") : QStringLiteral("liquidados"));
    const QString overdue = late > 0 ? QString::number(late) + QStringLiteral(" com prestações em atraso")
                                     : QStringLiteral("sem prestações em atraso");
    return count + QStringLiteral(" · ") + paid + QStringLiteral(" · ") + overdue;
}
