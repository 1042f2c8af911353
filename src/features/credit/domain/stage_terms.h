#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QStringList>
#include <optional>

// The server's summary of a credit request's terms (GET /requests/<id>/terms):
// amounts, term, rate, the client's identity check and risk, and the financial
// analysis so far. Kept as the answer itself; every property is read from it
// at each call, with a default for what is missing.
class StageTerms
{
public:
    explicit StageTerms(Json data) : m_data(std::move(data)) {}

    const Json &data() const { return m_data; }

    QString client() const;
    QString clientCode() const;
    QString product() const;

    qint64 amountCents() const;
    qint64 interestCents() const;
    qint64 totalCents() const;
    qint64 installmentCount() const;
    qint64 firstInstallmentCents() const;

    // The text of "firstDueDate"; throws FormatError when it is present and
    // no text.
    std::optional<QString> firstDueDate() const;

    // "30 dias", "6 meses", "1 semana".
    QString termLabel() const;
    // "12,50% no período", "2,50% ao mês", "24,00% ao ano".
    QString rateLabel() const;
    QString kycLabel() const;

    std::optional<Json> analysis() const;
    QString opinionLabel() const;

    QString clientRiskLabel() const;
    QString clientRiskClass() const;
    bool clientRiskWarning() const;
    QStringList clientRiskReasons() const;

private:
    Json risk() const;

    Json m_data;
};
