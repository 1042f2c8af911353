#include "features/credit/application/credit_commands.h"

#include "core/api/repository.h"
#include "core/api/record_ids.h"
#include "core/domain/errors.h"
#include "features/credit/application/answer_shapes.h"
#include "features/credit/domain/credit_identifiers.h"
#include "features/credit/domain/restructuring_plan.h"

namespace {

const QString kInvalidCase = QStringLiteral(
    "O processo seleccionado não possui um identificador válido. Actualize a lista e seleccione-o novamente.");
const QString kInvalidResolution =
    QStringLiteral("A resolução seleccionada não possui um identificador válido. Actualize a lista e tente novamente.");
const QString kNoRemoteStage = QStringLiteral("Esta etapa ainda não possui persistência remota disponível.");

const QString kPost = QStringLiteral("POST");

QString requestPath(const CreditCase &creditCase, const QString &tail)
{
    requireRecordId(creditCase.id, kInvalidCase);
    return QStringLiteral("/requests/") + creditCase.id + tail;
}

QString loanPath(const CreditCase &creditCase, const QString &tail)
{
    requireRecordId(creditCase.id, kInvalidCase);
    return QStringLiteral("/loans/") + creditCase.id + tail;
}

} // namespace

QCoro::Task<Json> CreditCommands::changeStage(CreditCase creditCase, QString stage, QString reason)
{
    const QString path = requestPath(creditCase, QStringLiteral("/stage"));
    Json body = Json::object();
    body["stage"] = stage.toStdString();
    body["reason"] = reason.toStdString();
    body["version"] = creditCase.version;
    co_return co_await m_repository.write(QStringLiteral("PATCH"), path, std::move(body));
}

QCoro::Task<Json> CreditCommands::archive(CreditCase creditCase, QString reason)
{
    const QString path = requestPath(creditCase, QStringLiteral("/archive"));
    Json body = Json::object();
    body["reason"] = reason.toStdString();
    body["version"] = creditCase.version;
    co_return co_await m_repository.write(kPost, path, std::move(body));
}

QCoro::Task<Json> CreditCommands::resolutions(CreditCase creditCase)
{
    Json answer =
        co_await m_repository.get(QStringLiteral("/loans/") + creditCase.id + QStringLiteral("/resolutions"));
    co_return requireList(std::move(answer));
}

QCoro::Task<Json> CreditCommands::reverseResolution(CreditCase creditCase, QString resolutionId, Json body)
{
    const QString path = loanPath(creditCase, QStringLiteral("/resolutions/"));
    requireRecordId(resolutionId, kInvalidResolution);
    co_return co_await m_repository.write(kPost, path + resolutionId + QStringLiteral("/reverse"), std::move(body));
}

QCoro::Task<Json> CreditCommands::resolve(CreditCase creditCase, Json body)
{
    const QString path = loanPath(creditCase, QStringLiteral("/resolve"));
    co_return co_await m_repository.write(kPost, path, std::move(body));
}

QCoro::Task<Json> CreditCommands::registerRepayment(CreditCase creditCase, Json values)
{
    co_return co_await registerPayment(creditCase.id, std::move(values));
}

QCoro::Task<> CreditCommands::submitStage(QString stage, CreditCase creditCase, FormValues choices, FormValues texts)
{
    if (!isCreditUuid(creditCase.id))
        throw ApiFailure(kInvalidCase, 0);
    const QString requests = QStringLiteral("/requests/") + creditCase.id;

    if (stage == QLatin1String("financial-analysis")) {
        Json body = stage_bodies::financialAnalysis(choices, texts, creditCase.version);
        co_await m_repository.write(kPost, requests + QStringLiteral("/financial-analysis"), std::move(body));
    } else if (stage == QLatin1String("credit-approval")) {
        Json body = stage_bodies::committeeDecision(choices, texts, creditCase.version);
        co_await m_repository.write(QStringLiteral("PATCH"), requests + QStringLiteral("/stage"), std::move(body));
    } else if (stage == QLatin1String("credit-authorization")) {
        Json body = stage_bodies::authorization(choices, texts, creditCase.version);
        co_await m_repository.write(kPost, requests + QStringLiteral("/authorization"), std::move(body));
    } else if (stage == QLatin1String("credit-disbursement")) {
        Json body = stage_bodies::disbursement(choices);
        co_await m_repository.write(kPost, requests + QStringLiteral("/disburse"), std::move(body));
    } else if (stage == QLatin1String("credit-restructuring")) {
        if (choices.value(QStringLiteral("reason")) == QLatin1String("topup")) {
            Json body = stage_bodies::topUp(choices, texts);
            co_await m_repository.write(kPost, QStringLiteral("/loans/") + creditCase.id + QStringLiteral("/topup"),
                                        std::move(body));
        } else {
            co_await restructure(std::move(creditCase), std::move(choices), std::move(texts));
        }
    } else {
        throw ApiFailure(kNoRemoteStage, 0);
    }
}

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

// The plan is worked out from the installments as they are now: the server
// refuses it (409) when a payment lands between this read and the write.
QCoro::Task<> CreditCommands::restructure(CreditCase creditCase, FormValues choices, FormValues texts)
{
    const Json answer =
        co_await m_repository.get(QStringLiteral("/loans/") + creditCase.id + QStringLiteral("/installments"));
    const std::vector<Json> installments = objectsIfList(answer);
    const RestructuringPlan plan = RestructuringPlan::fromForm(creditCase, installments, choices, texts);
    Json body = plan.toPayload();
    co_await m_repository.write(kPost, QStringLiteral("/loan-adjustments"), std::move(body));
}
