#include "features/credit/application/credit_commands.h"

#include "core/api/repository.h"
#include "features/credit/application/answer_shapes.h"

QCoro::Task<Json> CreditCommands::installments(QString loanId)
{
    Json answer = co_await m_repository.get(QStringLiteral("/loans/") + loanId + QStringLiteral("/installments"));
    co_return requireList(std::move(answer));
}

QCoro::Task<Json> CreditCommands::registerPayment(QString loanId, Json values)
{
    Json body = values.is_object() ? std::move(values) : Json::object();
    body["loanId"] = loanId.toStdString();
    co_return co_await m_repository.write(QStringLiteral("POST"), QStringLiteral("/payments"), std::move(body));
}

QCoro::Task<QByteArray> CreditCommands::loanDocument(QString loanId, QString name)
{
    co_return co_await m_repository.bytes(QStringLiteral("/loans/") + loanId + QStringLiteral("/documents/") + name);
}

QCoro::Task<Json> CreditCommands::createRequest(QString clientId, QString productId, qint64 amountCents,
                                                qint64 months, std::optional<qint64> termDays)
{
    Json body = Json::object();
    body["clientId"] = clientId.toStdString();
    body["productId"] = productId.toStdString();
    body["amountCents"] = amountCents;
    body["months"] = months;
    if (termDays)
        body["termDays"] = *termDays;
    co_return co_await m_repository.write(QStringLiteral("POST"), QStringLiteral("/requests"), std::move(body));
}

QCoro::Task<StageTerms> CreditCommands::requestTerms(QString requestId)
{
    const Json answer = co_await m_repository.get(QStringLiteral("/requests/") + requestId + QStringLiteral("/terms"));
    co_return StageTerms(requireObject(answer));
}

QCoro::Task<std::optional<Json>> CreditCommands::clientRisk(QString clientId)
{
    try {
        const Json answer =
            co_await m_repository.get(QStringLiteral("/clients/") + clientId + QStringLiteral("/risk"));
        if (answer.is_object())
            co_return answer;
    } catch (...) {
        // A missing risk only leaves its box empty.
    }
    co_return std::nullopt;
}
