#pragma once

#include "core/domain/json.h"
#include "server/ledger/loan_risk_facts.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

// The risk model of a client: class, label, score and reasons over every
// loan the client ever held and the latest risk override, plus the standing
// text the client list shows. The same answer serves GET
// "/clients/{id}/risk", the 360 view, the request's terms and the refusal of
// a new request for a blocked client.
namespace server {

class Transaction;

enum class RiskClass { None, Good, Watch, Bad, Blocked };

struct RiskOverride
{
    QString decision;                    // "approve" or "reject"
    std::optional<QDate> expiresOn;      // the last day it holds; none: no end
};

struct ClientRisk
{
    RiskClass riskClass = RiskClass::None;
    QString label;
    std::optional<int> score;   // none for RiskClass::None
    QStringList reasons;

    int loans = 0;
    int settledLoans = 0;
    int maxDaysLate = 0;
    int currentDaysOverdue = 0;
    qint64 currentOverdueCents = 0;
    std::optional<RiskOverride> activeOverride;

    // "Regular", "Bom", "Risco" or "Péssimo": the client's `status`.
    QString standing() const;
    // Blocked with no active "approve" override: no new request may be made.
    bool blocksNewRequests() const;
    // {"label", "score"?, "riskClass", "reasons"}.
    Json toJson() const;
};

QString riskClassCode(RiskClass riskClass);   // "none", "good", "watch", "bad", "blocked"

// The model itself, from the facts alone.
ClientRisk assessClientRisk(const std::vector<LoanRiskFacts> &loans, const std::optional<RiskOverride> &activeOverride);

// The loans of the clients as the model sees them, by client id, as the
// loan ledger keeps them.
std::map<QString, std::vector<LoanRiskFacts>> loanRiskFacts(Transaction &tx, const QString &organizationId,
                                                            const QStringList &clientIds, QDate today);
// Each client's latest override, when it has not expired at `now`.
std::map<QString, RiskOverride> activeRiskOverrides(Transaction &tx, const QString &organizationId,
                                                    const QStringList &clientIds, const QDateTime &now);

// The whole assessment of one client of the organisation (the id is not
// checked: an unknown client has no loans and no override).
ClientRisk clientRisk(Transaction &tx, const QString &organizationId, const QString &clientId, QDate today);
// The same for the clients of a list page, in one query per source.
std::map<QString, ClientRisk> clientRisks(Transaction &tx, const QString &organizationId,
                                          const QStringList &clientIds, QDate today);

} // namespace server
