#pragma once

#include "core/domain/json.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// One open installment of a loan as the collections screen lists it.
struct CollectionCase
{
    QString loanId;
    QString code;
    QString clientName;
    // "Em atraso", "Vence hoje" or "A vencer", against the day of `now`.
    QString status;
    qint64 number = 0;
    qint64 remainingCents = 0;
    QDate dueDate;

    // `now` is a local time; an installment whose due date cannot be read
    // falls due on its day.
    static CollectionCase fromJson(const Json &loan, const Json &installment, qint64 remainingCents,
                                   const QDateTime &now);

    // What is still owed on the installment: its "remaining_cents" when the
    // server sends one, else principal + interest − paid.
    static qint64 remainingOf(const Json &installment);

    bool operator==(const CollectionCase &) const = default;
};
