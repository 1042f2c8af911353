/*
 * Rates how risky a client is from loan facts and manual overrides. clientRisks() gathers both for
 * a set of clients, one call per source, and passes each client's share to assessClientRisk(),
 * which touches no database and sets class, label, reasons and score. clientRisk() is the same
 * path for a single id. The ClientRisk methods only read the finished result, so they mean
 * something only after the assessment has filled it.
 */
#include "server/resources/clients/client_risk.h"

#include "server/api/sql_lists.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <algorithm>

namespace server {

namespace {

QString labelOf(RiskClass riskClass)
{
    switch (riskClass) {
    case RiskClass::Blocked: return u"Bloqueado"_qs;
    case RiskClass::Bad: return u"Mau pagador"_qs;
    case RiskClass::Watch: return u"Em observação"_qs;
    case RiskClass::Good: return u"Bom pagador"_qs;
    case RiskClass::None: break;
    }
    return u"Sem histórico"_qs;
}

// Any decision but "approve" is worded as a rejection; activeRiskOverrides() lets only "approve"
// and "reject" through. The end date is added only when there is one.
QString overrideReason(const RiskOverride &riskOverride)
{
    QString text = u"Decisão excepcional: "_qs + (riskOverride.decision == u"approve" ? u"aprovar"_qs : u"rejeitar"_qs);
    if (riskOverride.expiresOn)
        text += u" até "_qs + riskOverride.expiresOn->toString(u"dd/MM/yyyy"_qs);
    return text + u'.';
}

} // namespace

QString riskClassCode(RiskClass riskClass)
{
    switch (riskClass) {
    case RiskClass::Blocked: return u"blocked"_qs;
    case RiskClass::Bad: return u"bad"_qs;
    case RiskClass::Watch: return u"watch"_qs;
    case RiskClass::Good: return u"good"_qs;
    case RiskClass::None: break;
    }
    return u"none"_qs;
}

// Five classes fold into four texts: Watch and None both read "Regular", so the standing alone
// cannot tell a client under observation from one without history.
QString ClientRisk::standing() const
{
    switch (riskClass) {
    case RiskClass::Good: return u"Bom"_qs;
    case RiskClass::Bad: return u"Risco"_qs;
    case RiskClass::Blocked: return u"Péssimo"_qs;
    case RiskClass::Watch:
    case RiskClass::None: break;
    }
    return u"Regular"_qs;
}

// Under assessClientRisk() an approval already keeps a written-off client out of Blocked; the
// override test here upholds the same rule for a ClientRisk filled in any other way.
bool ClientRisk::blocksNewRequests() const
{
    return riskClass == RiskClass::Blocked && !(activeOverride && activeOverride->decision == u"approve");
}

Json ClientRisk::toJson() const
{
    Json answer = Json::object();
    answer["label"] = label.toStdString();
    // Without a score the key is left out, not sent as null or 0.
    if (score)
        answer["score"] = *score;
    answer["riskClass"] = riskClassCode(riskClass).toStdString();
    answer["reasons"] = Json::array();
    for (const QString &reason : reasons)
        answer["reasons"].push_back(reason.toStdString());
    return answer;
}

// Sums up the loans first, then derives the class, and from the same totals the reasons and the
// score. No loans and no rejection leave the class at None, without a score.
ClientRisk assessClientRisk(const std::vector<LoanRiskFacts> &loans, const std::optional<RiskOverride> &activeOverride)
{
    ClientRisk risk;
    risk.activeOverride = activeOverride;
    bool writtenOff = false;
    bool restructured = false;
    for (const LoanRiskFacts &loan : loans) {
        ++risk.loans;
        if (loan.settled)
            ++risk.settledLoans;
        // The worst delay counts over all loans, settled ones included, while the current figures
        // below come from open loans only. Days take the maximum and cents the sum: open loans 5
        // and 12 days overdue give 12 days, not 17.
        risk.maxDaysLate = std::max(risk.maxDaysLate, loan.maxDaysLate);
        if (loan.open) {
            risk.currentDaysOverdue = std::max(risk.currentDaysOverdue, loan.daysOverdue);
            risk.currentOverdueCents += loan.overdueCents;
        }
        writtenOff = writtenOff || loan.writtenOff;
        restructured = restructured || loan.restructured;
    }

    // An override only decides about Blocked. A rejection blocks whatever the loans say; an
    // approval lifts the block of a write-off, and the class then follows from the days late as
    // for anyone else.
    const bool rejected = activeOverride && activeOverride->decision == u"reject";
    const bool approved = activeOverride && activeOverride->decision == u"approve";
    if (rejected || (writtenOff && !approved))
        risk.riskClass = RiskClass::Blocked;
    else if (risk.maxDaysLate > 90 || risk.currentDaysOverdue > 30)
        risk.riskClass = RiskClass::Bad;
    else if (risk.maxDaysLate > 30 || risk.currentDaysOverdue > 0 || restructured)
        risk.riskClass = RiskClass::Watch;
    else if (risk.loans > 0)
        risk.riskClass = RiskClass::Good;
    risk.label = labelOf(risk.riskClass);

    // Reasons state the facts whatever the class, so a write-off still shows when an approval has
    // lifted the block.
    if (writtenOff)
        risk.reasons << u"Crédito abatido ao activo."_qs;
    if (risk.maxDaysLate > 30)
        risk.reasons << u"Atraso máximo de "_qs + QString::number(risk.maxDaysLate) + u" dias."_qs;
    if (risk.currentDaysOverdue > 0) {
        risk.reasons << (risk.currentDaysOverdue == 1 ? u"1 dia em atraso actualmente."_qs
                                                      : QString::number(risk.currentDaysOverdue)
                                                            + u" dias em atraso actualmente."_qs);
    }
    if (restructured)
        risk.reasons << u"Crédito reestruturado."_qs;
    if (activeOverride)
        risk.reasons << overrideReason(*activeOverride);

    // The score comes from the loan facts; the override takes nothing off. A write-off, a worst
    // delay of 120 days, a current delay and a restructuring give 100 - 40 - 30 - 10 - 10 = 10,
    // the lowest these deductions reach.
    if (risk.riskClass != RiskClass::None) {
        int score = 100;
        if (writtenOff)
            score -= 40;
        if (risk.maxDaysLate > 90)
            score -= 30;
        else if (risk.maxDaysLate > 30)
            score -= 15;
        if (risk.currentDaysOverdue > 0)
            score -= 10;
        if (restructured)
            score -= 10;
        risk.score = std::max(0, score);
    }
    return risk;
}

std::map<QString, std::vector<LoanRiskFacts>> loanRiskFacts(Transaction &tx, const QString &organizationId,
                                                            const QStringList &clientIds, QDate today)
{
    return ledgerRiskFacts(tx, organizationId, clientIds, today);
}

std::map<QString, RiskOverride> activeRiskOverrides(Transaction &tx, const QString &organizationId,
                                                    const QStringList &clientIds, const QDateTime &now)
{
    std::map<QString, RiskOverride> overrides;
    // With no ids the IN list would be empty, so the query is skipped.
    if (clientIds.isEmpty())
        return overrides;
    SqlParams params{organizationId};
    for (const QString &id : clientIds)
        params.push_back(id);
    // Newest first, with `id` settling equal times; the loop below relies on this order to meet
    // each client's latest override first.
    const std::vector<SqlRow> rows = tx.all(
        u"SELECT client_id, decision, expires_at FROM risk_overrides WHERE organization_id = ? AND client_id IN ("_qs
            + placeholderList(clientIds.size()) + u") ORDER BY created_at DESC, id DESC"_qs,
        params);
    QStringList seen;
    for (const SqlRow &row : rows) {
        const QString clientId = row.text(u"client_id"_qs);
        // Only the latest override counts: a newer one replaces the one before.
        if (seen.contains(clientId))
            continue;
        // Marked before the expiry and decision tests, so a latest override that has run out still
        // hides older ones: they do not come back into force.
        seen << clientId;
        RiskOverride riskOverride{row.text(u"decision"_qs), std::nullopt};
        if (!row.isNull(u"expires_at"_qs)) {
            const QString expires = row.text(u"expires_at"_qs);
            const QDateTime end = QDateTime::fromString(expires, Qt::ISODateWithMs);
            // An end that cannot be read holds no longer.
            if (!end.isValid() || end < now)
                continue;
            riskOverride.expiresOn = end.toUTC().date();
        }
        if (riskOverride.decision == u"approve" || riskOverride.decision == u"reject")
            overrides.emplace(clientId, riskOverride);
    }
    return overrides;
}

// Every id asked for gets an entry, even without loans or override. Loans are measured against the
// caller's `today`, overrides against the server's present moment, as their end is a point in
// time.
std::map<QString, ClientRisk> clientRisks(Transaction &tx, const QString &organizationId,
                                          const QStringList &clientIds, QDate today)
{
    const std::map<QString, std::vector<LoanRiskFacts>> loans = loanRiskFacts(tx, organizationId, clientIds, today);
    const std::map<QString, RiskOverride> overrides =
        activeRiskOverrides(tx, organizationId, clientIds, serverNowUtc());
    std::map<QString, ClientRisk> risks;
    for (const QString &id : clientIds) {
        const auto clientLoans = loans.find(id);
        const auto clientOverride = overrides.find(id);
        risks.emplace(id, assessClientRisk(clientLoans == loans.end() ? std::vector<LoanRiskFacts>{}
                                                                       : clientLoans->second,
                                           clientOverride == overrides.end() ? std::nullopt
                                                                             : std::optional(clientOverride->second)));
    }
    return risks;
}

// at() finds its entry because clientRisks() fills one for each id it is given; the result is
// moved out of the local map.
ClientRisk clientRisk(Transaction &tx, const QString &organizationId, const QString &clientId, QDate today)
{
    std::map<QString, ClientRisk> risks = clientRisks(tx, organizationId, {clientId}, today);
    return std::move(risks.at(clientId));
}

} // namespace server
