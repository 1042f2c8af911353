#pragma once

#include "core/domain/json.h"

#include <QString>

// One loan as the portfolio screen lists it.
struct PortfolioLoan
{
    QString id;
    QString code;
    QString clientName;
    // "Activo", "Em atraso" or "Liquidado".
    QString status;
    qint64 principalCents = 0;
    qint64 balanceCents = 0;

    static PortfolioLoan fromJson(const Json &loan);

    bool operator==(const PortfolioLoan &) const = default;
};
