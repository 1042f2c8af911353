/*
 * Turns the credit screens' actions into REST calls. A typical write builds its path, then a JSON
 * body, and hands both to the repository; reads check the answer's shape where the caller depends
 * on it. submitStage() is the branching point: it picks route and body by stage key, and passes
 * most restructurings to restructure(), which reads before it writes. No state is kept between
 * calls, so the case's version and id come from the row the caller passes in.
 */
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

// Checks the id before joining it to the route, so callers that build their path first fail before
// any body is made or sent. With the tail "/stage" the result is "/requests/<id>/stage".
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
    // The version is the one in the caller's row, not read afresh, so the row must be the one the
    // user acted on.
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
    const QString path = QStringLiteral("/loans/") + creditCase.id + QStringLiteral("/resolutions");
    Json answer = co_await m_repository.get(path);
    // A non-list throws FormatError here instead of reaching the screen as an empty history.
    co_return requireList(std::move(answer));
}

QCoro::Task<Json> CreditCommands::reverseResolution(CreditCase creditCase, QString resolutionId, Json body)
{
    // The case id is checked first and the resolution id second, each with its own sentence, so
    // the user learns which of the two selections to renew. Both checks come before the write.
    const QString resolutionsPath = loanPath(creditCase, QStringLiteral("/resolutions/"));
    requireRecordId(resolutionId, kInvalidResolution);
    const QString path = resolutionsPath + resolutionId + QStringLiteral("/reverse");
    co_return co_await m_repository.write(kPost, path, std::move(body));
}

QCoro::Task<Json> CreditCommands::resolve(CreditCase creditCase, Json body)
{
    const QString path = loanPath(creditCase, QStringLiteral("/resolve"));
    co_return co_await m_repository.write(kPost, path, std::move(body));
}

QCoro::Task<Json> CreditCommands::registerRepayment(CreditCase creditCase, Json values)
{
    // Only the case's id is used, and it travels in the body, not in the path.
    co_return co_await registerPayment(creditCase.id, std::move(values));
}

QCoro::Task<> CreditCommands::submitStage(QString stage, CreditCase creditCase, FormValues choices, FormValues texts)
{
    // Covers every branch below, including the restructuring ones. As this is a coroutine, the
    // exception reaches the caller when the task is awaited.
    if (!isCreditUuid(creditCase.id))
        throw ApiFailure(kInvalidCase, 0);
    // The first four stages treat the case's id as a request id; restructuring uses the same field
    // as a loan id and builds its own "/loans/" path.
    const QString requests = QStringLiteral("/requests/") + creditCase.id;

    if (stage == QLatin1String("financial-analysis")) {
        Json body = stage_bodies::financialAnalysis(choices, texts, creditCase.version);
        const QString path = requests + QStringLiteral("/financial-analysis");
        co_await m_repository.write(kPost, path, std::move(body));
    } else if (stage == QLatin1String("credit-approval")) {
        // The committee's decision goes to the same PATCH route as changeStage(), with a body made
        // from the form.
        Json body = stage_bodies::committeeDecision(choices, texts, creditCase.version);
        const QString path = requests + QStringLiteral("/stage");
        co_await m_repository.write(QStringLiteral("PATCH"), path, std::move(body));
    } else if (stage == QLatin1String("credit-authorization")) {
        Json body = stage_bodies::authorization(choices, texts, creditCase.version);
        const QString path = requests + QStringLiteral("/authorization");
        co_await m_repository.write(kPost, path, std::move(body));
    } else if (stage == QLatin1String("credit-disbursement")) {
        // Disbursement takes neither the typed texts nor the case's version, unlike the three
        // stages before it.
        Json body = stage_bodies::disbursement(choices);
        const QString path = requests + QStringLiteral("/disburse");
        co_await m_repository.write(kPost, path, std::move(body));
    } else if (stage == QLatin1String("credit-restructuring")) {
        // Only "topup" has a route on the loan itself; other reasons become a loan adjustment,
        // whose plan needs the current installments.
        if (choices.value(QStringLiteral("reason")) == QLatin1String("topup")) {
            Json body = stage_bodies::topUp(choices, texts);
            const QString path = QStringLiteral("/loans/") + creditCase.id + QStringLiteral("/topup");
            co_await m_repository.write(kPost, path, std::move(body));
        } else {
            // The arguments can be moved because nothing after this call uses them.
            co_await restructure(std::move(creditCase), std::move(choices), std::move(texts));
        }
    } else {
        // A new stage key needs its own branch above; until then it ends here with nothing sent.
        throw ApiFailure(kNoRemoteStage, 0);
    }
}

QCoro::Task<Json> CreditCommands::installments(QString loanId)
{
    const QString path = QStringLiteral("/loans/") + loanId + QStringLiteral("/installments");
    Json answer = co_await m_repository.get(path);
    co_return requireList(std::move(answer));
}

QCoro::Task<Json> CreditCommands::registerPayment(QString loanId, Json values)
{
    // Anything but an object, such as null or a list, is replaced by an empty object, so setting a
    // key below cannot fail on the wrong type.
    Json body = values.is_object() ? std::move(values) : Json::object();
    // Set last, so the loan named by the caller replaces a "loanId" already in the values.
    body["loanId"] = loanId.toStdString();
    co_return co_await m_repository.write(QStringLiteral("POST"), QStringLiteral("/payments"), std::move(body));
}

QCoro::Task<QByteArray> CreditCommands::loanDocument(QString loanId, QString name)
{
    const QString path = QStringLiteral("/loans/") + loanId + QStringLiteral("/documents/") + name;
    co_return co_await m_repository.bytes(path);
}

QCoro::Task<Json> CreditCommands::createRequest(QString clientId, QString productId, qint64 amountCents,
                                                qint64 months, std::optional<qint64> termDays,
                                                std::optional<QString> reason)
{
    Json body = Json::object();
    body["clientId"] = clientId.toStdString();
    body["productId"] = productId.toStdString();
    // Whole cents: an amount of 1500.00 is sent as 150000.
    body["amountCents"] = amountCents;
    body["months"] = months;
    // When no value is given the key is left out altogether, not sent as null; the same holds for
    // the reason.
    if (termDays)
        body["termDays"] = *termDays;
    if (reason)
        body["reason"] = reason->toStdString();
    co_return co_await m_repository.write(QStringLiteral("POST"), QStringLiteral("/requests"), std::move(body));
}

QCoro::Task<StageTerms> CreditCommands::requestTerms(QString requestId)
{
    const QString path = QStringLiteral("/requests/") + requestId + QStringLiteral("/terms");
    const Json answer = co_await m_repository.get(path);
    // The reference from requireObject() points into the local answer, which lives until the terms
    // are built.
    co_return StageTerms(requireObject(answer));
}

QCoro::Task<std::optional<Json>> CreditCommands::clientRisk(QString clientId)
{
    try {
        const QString path = QStringLiteral("/clients/") + clientId + QStringLiteral("/risk");
        const Json answer = co_await m_repository.get(path);
        if (answer.is_object())
            co_return answer;
    } catch (...) {
        // A missing risk only leaves its box empty.
    }
    // Reached both after an exception and after an answer that is no object, so the caller cannot
    // tell the two apart.
    co_return std::nullopt;
}

// The plan is worked out from the installments as they are now: the server
// refuses it (409) when a payment lands between this read and the write.
QCoro::Task<> CreditCommands::restructure(CreditCase creditCase, FormValues choices, FormValues texts)
{
    // The id was already checked by submitStage(), the one caller.
    const QString installmentsPath = QStringLiteral("/loans/") + creditCase.id + QStringLiteral("/installments");
    const Json answer = co_await m_repository.get(installmentsPath);
    // An answer that is no list counts as no installments here, whereas installments() throws for
    // it.
    const std::vector<Json> installments = objectsIfList(answer);
    // The plan is built before the write, so an exception from the form's values leaves the loan
    // unchanged.
    const RestructuringPlan plan = RestructuringPlan::fromForm(creditCase, installments, choices, texts);
    Json body = plan.toPayload();
    co_await m_repository.write(kPost, QStringLiteral("/loan-adjustments"), std::move(body));
}
