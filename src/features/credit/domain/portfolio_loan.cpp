/*
 * Turns a raw loan record into one portfolio row, folding the record's status into three display
 * texts.
 */
#include "features/credit/domain/portfolio_loan.h"

#include "core/domain/json_reading.h"
#include "core/domain/record_code.h"

PortfolioLoan PortfolioLoan::fromJson(const Json &loan)
{
    const QString status = readText(loan, "status");
    PortfolioLoan row;
    row.id = readText(loan, "id");
    row.code = recordCode(loan);
    row.clientName = readText(loan, "client_name", QStringLiteral("Cliente"));
    // Any status text without a branch here shows as "Activo", so a new closed or late status has
    // to be added to these tests.
    if (status == QLatin1String("settled") || status == QLatin1String("paid"))
        row.status = QStringLiteral("Liquidado");
    else if (status == QLatin1String("overdue"))
        row.status = QStringLiteral("Em atraso");
    else
        row.status = QStringLiteral("Activo");
    // An unreadable amount becomes 0 and then looks the same as a true zero.
    row.principalCents = readCents(loan, "principal_cents").value_or(0);
    row.balanceCents = readCents(loan, "balance_cents").value_or(0);
    return row;
}
