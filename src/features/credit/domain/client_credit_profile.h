#pragma once

#include "core/domain/json.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <vector>

// What the financial analysis form is prefilled with for a client: monthly
// income and expenses from the client's record, the obligations of the loans
// still running (the next open installment of each) and a one-line history.
struct ClientCreditProfile
{
    qint64 monthlyIncomeCents = 0;
    qint64 monthlyExpensesCents = 0;
    qint64 obligationsCents = 0;
    QString history;

    // `installmentsByLoan` is keyed by the text of each loan's "id"; `now` is
    // a local time whose date decides which installments are late.
    static ClientCreditProfile from(const Json &client, const std::vector<Json> &loans,
                                    const QHash<QString, std::vector<Json>> &installmentsByLoan,
                                    const QDateTime &now);

    // "Sem histórico de crédito na instituição", or
    // "3 créditos na instituição · 1 liquidado · 1 com prestações em atraso".
    static QString historyText(int loans, int settled, int late);

    bool operator==(const ClientCreditProfile &) const = default;
};
