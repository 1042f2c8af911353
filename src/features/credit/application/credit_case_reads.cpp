/*
 * Gathers what a credit screen shows about one case, from several reads made in turn. The profile
 * starts from the client's loans and the installments of those still owing, and gets a history
 * from them; a risk answer with a label then overrides that history. The debt confession needs one
 * read and bundles it with the objects passed in.
 */
#include "features/credit/application/credit_case_reads.h"

#include "core/api/repository.h"
#include "core/domain/json_reading.h"
#include "features/credit/application/answer_shapes.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

namespace credit_case_reads {

namespace {

// "Bom (82/100) · Pagamentos em dia", or nothing when the risk has no label.
std::optional<QString> riskHistory(const Json &risk)
{
    if (!risk.is_object())
        return std::nullopt;
    const std::optional<QString> label = readPresentText(risk, "label");
    if (!label)
        return std::nullopt;
    QString head = *label;
    // The score is optional: without it "Bom (82/100)" is just "Bom", and the reasons still
    // follow.
    if (const std::optional<QString> score = readPresentText(risk, "score"))
        head += QStringLiteral(" (") + *score + QStringLiteral("/100)");
    QStringList parts{head};
    parts += readTexts(fieldOf(risk, "reasons"));
    return parts.join(QStringLiteral(" · "));
}

} // namespace

QCoro::Task<ClientCreditProfile> clientCreditProfile(Repository &repository, Json client, const Clock &clock)
{
    const QString clientId = readText(client, "id");
    // The id goes into a query and a path, so reserved characters are encoded: "a/b" becomes
    // "a%2Fb". Comparisons with loan data use the plain id.
    const QString key = QString::fromLatin1(QUrl::toPercentEncoding(clientId));

    const QString loansPath = QStringLiteral("/loans?limit=100&offset=0&clientId=") + key;
    const Json loansAnswer = co_await repository.get(loansPath);
    std::vector<Json> loans;
    for (Json &loan : objectsIfList(loansAnswer)) {
        // The filter is the server's; a loan of someone else never counts.
        if (readText(loan, "client_id") == clientId)
            loans.push_back(std::move(loan));
    }

    // One after another: a client's loans are few and the screen waits anyway.
    QHash<QString, std::vector<Json>> installments;
    for (const Json &loan : loans) {
        // A balance that cannot be read counts as 0 and skips the loan; one cent is enough to have
        // its installments read.
        if (readCents(loan, "balance_cents").value_or(0) < 1)
            continue;
        const QString loanId = readText(loan, "id");
        const QString path = QStringLiteral("/loans/") + loanId + QStringLiteral("/installments");
        const Json answer = co_await repository.get(path);
        installments.insert(loanId, readObjects(answer));
    }

    // Worked out before the risk is asked for, so a complete profile exists whatever happens to
    // that read.
    ClientCreditProfile profile =
        ClientCreditProfile::from(client, loans, installments, clock.nowUtc().toLocalTime());

    try {
        const QString riskPath = QStringLiteral("/clients/") + key + QStringLiteral("/risk");
        const Json risk = co_await repository.get(riskPath);
        if (std::optional<QString> history = riskHistory(risk))
            profile.history = std::move(*history);
    } catch (...) {
        // The history from the loans stays.
    }
    co_return profile;
}

QCoro::Task<DebtConfession> debtConfession(Repository &repository, Json client, Json creditCase, QString caseId)
{
    const QString path = QStringLiteral("/loans/") + caseId + QStringLiteral("/installments");
    const Json answer = co_await repository.get(path);
    // Built only after the read has succeeded; the client and case are moved in, as this coroutine
    // owns its copies.
    DebtConfession confession{std::move(client), std::move(creditCase), objectsIfList(answer)};
    co_return confession;
}

} // namespace credit_case_reads
