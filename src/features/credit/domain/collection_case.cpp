/*
 * Builds one collections row from a loan and one of its installments, and works out what an
 * installment still owes. fromJson compares the local due day with the day of `now` to choose the
 * status. It takes the amount owed from its caller, and remainingOf computes such an amount from
 * an installment.
 */
#include "features/credit/domain/collection_case.h"

#include "core/domain/formatters.h"
#include "core/domain/json_reading.h"
#include "core/domain/record_code.h"

namespace {

qint64 roundedNumber(const Json &record, std::string_view key)
{
    return readCents(record, key).value_or(0);
}

} // namespace

CollectionCase CollectionCase::fromJson(const Json &loan, const Json &installment, qint64 remainingCents,
                                        const QDateTime &now)
{
    const QDate today = now.date();
    const std::optional<QDateTime> due = readIsoMoment(readText(installment, "due_date"));
    CollectionCase row;
    // Because the fallback is today, an unreadable due date gives "Vence hoje", never "Em atraso".
    row.dueDate = due ? due->toLocalTime().date() : today;
    if (row.dueDate < today)
        row.status = QStringLiteral("Em atraso");
    else if (row.dueDate == today)
        row.status = QStringLiteral("Vence hoje");
    else
        row.status = QStringLiteral("A vencer");
    row.loanId = readText(loan, "id");
    row.code = recordCode(loan);
    row.clientName = readText(loan, "client_name", QStringLiteral("Cliente"));
    row.number = readWhole(installment, "number").value_or(0);
    row.remainingCents = remainingCents;
    return row;
}

qint64 CollectionCase::remainingOf(const Json &installment)
{
    // Otherwise principal 90000, interest 10000 and paid 25000 give 75000; an overpaid installment
    // gives a negative figure.
    if (!isMissing(fieldOf(installment, "remaining_cents")))
        return roundedNumber(installment, "remaining_cents");
    return roundedNumber(installment, "principal_cents") + roundedNumber(installment, "interest_cents")
        - roundedNumber(installment, "paid_cents");
}
