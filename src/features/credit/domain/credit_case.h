#pragma once

#include "core/domain/json.h"

#include <QString>

// One credit request or loan as a credit-process page lists it. Requests and
// loans arrive in different shapes; this row reads either.
struct CreditCase
{
    QString id;        // a UUID, or empty when none was found
    QString status;    // the raw status code
    qint64 version = 1;
    QString code;      // the record code people read
    QString clientName;
    QString officer;
    QString statusLabel;
    QString product;
    QString updatedAt;
    QString reason;
    // A loan's repayment frequency and applied rate, "Mensal · 2,5% ao mês";
    // empty when the record names neither.
    QString creditLine;
    qint64 paymentsCount = 0;
    qint64 settledInstallments = 0;
    qint64 totalInstallments = 0;
    double amount = 0; // meticais
    qint64 months = 0;
    int step = 0;      // 0 to 4 on the five-step timeline
    bool attention = false;

    // `worksOnLoans` on the pages that list loans ("credit-status",
    // "credit-restructuring"), where the identifier and amount are the loan's.
    static CreditCase fromJson(const Json &object, bool worksOnLoans);

    // "PED-2026-000012 · Ana Machava", or the code alone without a client name.
    QString processLabel() const;
};
