/*
 * Sends requests over one network client and turns what comes back into a value or an ApiFailure.
 * The three request calls build on baseRequest() and hand over to exchange(), which reports an
 * outcome; the callers then decide about retry, token refresh and error text. send() and
 * fetchBytes() call themselves for a further try, with the state of the tries so far in their
 * arguments. Coroutines can outlive the transport, so these callers keep a copy of the shared
 * liveness flag and test it after a suspension before using members again.
 */
#include "core/api/http_transport.h"

#include "core/api/answer_decoding.h"
#include "core/api/one_shot_body.h"
#include "core/api/reply_deadline.h"
#include "core/domain/errors.h"
#include "core/localization/user_messages.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace {

const QString kInvalidPath = QStringLiteral("Caminho inválido.");
const QString kNeedsKey = QStringLiteral("A operação precisa de uma chave de idempotência persistida.");
const QString kSignInAgain = QStringLiteral("Entre novamente.");
const QString kSessionChanged =
    QStringLiteral("A sessão mudou. Entre com o utilizador original para consultar a operação.");
const QString kInvalidAnswer = QStringLiteral("Resposta inválida. Consulte as pendências antes de repetir.");
const QString kNoAnswer = QStringLiteral("Sem resposta do servidor. A operação não está confirmada; consulte Pendências.");
const QString kUnavailable = QStringLiteral("Servidor indisponível. A operação não foi alterada.");
const QString kNoAnswerShort = QStringLiteral("Sem resposta do servidor.");
const QString kUnavailableShort = QStringLiteral("Servidor indisponível.");
const QString kInvalidOnboardingAnswer = QStringLiteral("Resposta inválida do onboarding.");
const QString kInvitePath = QStringLiteral("/organizations/members/invite");

// A transient answer is sent at most three times in all.
constexpr int kMaxTransientRetries = 2;
constexpr std::chrono::milliseconds kFirstBackoff{400};

// Released through the event loop, since the owning coroutine may be resumed from inside one of
// the reply's own signals, where a plain delete would destroy the object still emitting.
struct LaterDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

bool isTransientStatus(int status)
{
    switch (status) {
    case 408: case 425: case 429: case 500: case 502: case 503: case 504:
        return true;
    default:
        return false;
    }
}

// Errors that Qt reports for an HTTP status are answers; everything at the
// network, proxy or protocol level means that no usable answer arrived.
bool isAnswerError(QNetworkReply::NetworkError error)
{
    // These are Qt's own error codes and not HTTP statuses: a 404 arrives as code 203 and passes,
    // an unknown host as code 3 and does not.
    const int code = int(error);
    return code == 0 || (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

QString newRequestId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QByteArray jsonBytes(const Json &value)
{
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace

// Kept apart from the transport, so that a coroutine can still read `open` when the transport
// itself is gone.
struct HttpTransport::Liveness
{
    bool open = true;
};

// The defaults stand for an unreachable server, which is what a closed transport reports too. The
// fields after `outcome` are filled only for Answered, so callers test the outcome first.
struct HttpTransport::Answer
{
    enum class Outcome { Answered, TimedOut, ConnectionFailed };
    Outcome outcome = Outcome::ConnectionFailed;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray requestId;
};

HttpTransport::HttpTransport(QString baseUrl, AccessTokenSource &session, HttpTransportOptions options)
    : m_baseUrl(std::move(baseUrl))
    , m_session(session)
    , m_options(std::move(options))
    , m_network(std::make_unique<QNetworkAccessManager>())
    , m_liveness(std::make_shared<Liveness>())
{
}

HttpTransport::~HttpTransport()
{
    close();
}

void HttpTransport::close()
{
    // Cleared before the aborts: a GET resumed by abort() would otherwise take it for a lost
    // connection and try again.
    m_liveness->open = false;
    // Aborting finishes each reply at once, so every request waiting on one
    // resumes now, while this object still exists, and fails as unreachable.
    const QSet<QNetworkReply *> replies = m_inFlight;
    // Walks a copy, because each request resumed by abort() takes its own reply out of m_inFlight
    // during the loop.
    for (QNetworkReply *reply : replies)
        reply->abort();
}

// The path is joined to the base address as plain text, so the whole of it is checked, query
// included: "/loans/7" passes, while "loans/7", "//loans" and "/files/a..b" throw ArgumentError.
void HttpTransport::validatePath(const QString &path)
{
    if (!path.startsWith(u'/') || path.startsWith(QLatin1String("//")) || path.contains(QLatin1String("://"))
        || path.contains(QLatin1String("..")))
        throw ArgumentError(kInvalidPath);
}

Json HttpTransport::sanitizeBody(const QString &path, const Json &body)
{
    if (path != kInvitePath || !body.is_object())
        return body;
    // The organisation's display names are the server's to decide, never the
    // inviting client's.
    Json copy = body;
    copy.erase("organizationName");
    copy.erase("emailSenderName");
    return copy;
}

QNetworkRequest HttpTransport::baseRequest(const QString &path) const
{
    QNetworkRequest request(QUrl(m_baseUrl + path));
    request.setSslConfiguration(m_options.tls.configuration());
    return request;
}

// Callers must test their liveness flag when this returns, since close() does not cut the sleep
// short.
QCoro::Task<> HttpTransport::wait(std::chrono::milliseconds duration)
{
    if (m_options.delay)
        co_await m_options.delay(duration);
    else
        co_await QCoro::sleepFor(duration);
}

QCoro::Task<HttpTransport::Answer> HttpTransport::exchange(QNetworkRequest request, QByteArray verb,
                                                           QByteArray payload)
{
    if (!m_liveness->open)
        co_return Answer{};
    QNetworkReply *raw = nullptr;
    const QByteArray upperVerb = verb.toUpper();
    if (upperVerb == "GET" || upperVerb == "HEAD") {
        raw = m_network->sendCustomRequest(request, verb);
    } else {
        // A body that cannot be read twice: the network layer reports a
        // dropped connection instead of sending the write again on its own.
        request.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
        // Without this Qt would buffer the sequential body and could replay it. An unbuffered
        // sequential upload in turn needs the length header set above.
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto *body = new OneShotBody(payload);
        raw = m_network->sendCustomRequest(request, verb, body);
        // The reply now owns the body, which stays readable for the whole upload and goes away
        // with it.
        body->setParent(raw);
    }
    std::unique_ptr<QNetworkReply, LaterDeleter> reply(raw);
    m_inFlight.insert(raw);

    const bool timedOut = !co_await finishedBeforeDeadline(raw, m_options.timeout);
    // Only reached while this transport exists: close() aborts every reply
    // before the transport goes away.
    m_inFlight.remove(raw);

    Answer answer;
    // Both a status and an answer-class error are needed: a connection lost halfway through the
    // body may already have status 200, but its network error keeps it ConnectionFailed. A
    // time-out is tested first and wins even if the headers had come.
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (timedOut) {
        answer.outcome = Answer::Outcome::TimedOut;
    } else if (status.isValid() && isAnswerError(raw->error())) {
        answer.outcome = Answer::Outcome::Answered;
        answer.status = status.toInt();
        answer.body = raw->readAll();
        answer.contentType = raw->rawHeader("Content-Type");
        answer.requestId = raw->rawHeader("x-request-id");
    }
    co_return answer;
}

QCoro::Task<Json> HttpTransport::request(QString method, QString path, std::optional<Json> body,
                                         QString idempotencyKey, std::optional<QString> expectedUser)
{
    return send(std::move(method), std::move(path), std::move(body), std::move(idempotencyKey),
                std::move(expectedUser), false, 0);
}

// One try, from session check to answer. The next one gets the pinned user, `refreshed` once the
// single token refresh is spent, and the number of transient retries so far.
QCoro::Task<Json> HttpTransport::send(QString method, QString path, std::optional<Json> body,
                                      QString idempotencyKey, std::optional<QString> expectedUser, bool refreshed,
                                      int transientAttempt)
{
    const std::shared_ptr<Liveness> liveness = m_liveness;
    validatePath(path);
    const QString verb = method.toUpper();
    if (verb != QLatin1String("GET") && verb != QLatin1String("HEAD") && idempotencyKey.trimmed().isEmpty())
        throw ApiFailure(kNeedsKey, 0);

    // Pins the user for the whole exchange. The comparison is repeated after the token and after
    // the answer, since the session can change at each suspension.
    const std::optional<QString> expected = expectedUser ? expectedUser : m_session.currentUserId();
    if (!expected || m_session.currentUserId() != expected)
        throw ApiFailure(kSignInAgain, 401);
    const std::optional<QString> token = co_await m_session.accessToken();
    if (!liveness->open)
        throw ApiFailure(kUnavailable, 0);
    if (!token || token->isEmpty() || m_session.currentUserId() != expected)
        throw ApiFailure(kSignInAgain, 401);

    const bool retryable = verb == QLatin1String("GET") || !idempotencyKey.isEmpty();
    // Made anew for each try, unlike the idempotency key, which stays the same so that the server
    // can recognise a repeated write.
    const QString requestId = newRequestId();

    QNetworkRequest request = baseRequest(path);
    // A redirect is not followed, so token and body go only to the base address; a 302 ends below
    // as an ApiFailure with status 302.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    request.setRawHeader("X-Request-Id", requestId.toLatin1());
    if (!idempotencyKey.isEmpty())
        request.setRawHeader("Idempotency-Key", idempotencyKey.toUtf8());
    QByteArray payload("");
    if (body) {
        request.setRawHeader("Content-Type", "application/json; charset=utf-8");
        payload = jsonBytes(sanitizeBody(path, *body));
    } else {
        request.setRawHeader("Content-Type", "application/json");
    }

    const QByteArray verbBytes = method.toUtf8();
    const Answer answer = co_await exchange(request, verbBytes, payload);
    if (!liveness->open)
        throw ApiFailure(kUnavailable, 0);

    if (answer.outcome == Answer::Outcome::TimedOut)
        throw ApiFailure(kNoAnswer, 0);   // the server may still run it: never resent blindly
    if (answer.outcome == Answer::Outcome::ConnectionFailed) {
        // Only a GET is repeated after a lost connection. A write may already have reached the
        // server, so even with a key it ends with status 0, which ReliableRepository treats as an
        // open outcome.
        if (verb != QLatin1String("GET") || transientAttempt >= kMaxTransientRetries)
            throw ApiFailure(kUnavailable, 0);
        // 400 ms before the second try, 800 ms before the third: 400 * (1 << 0), then 400 * (1 <<
        // 1).
        co_await wait(kFirstBackoff * (1 << transientAttempt));
        if (!liveness->open)
            throw ApiFailure(kUnavailable, 0);
        co_return co_await send(method, path, body, idempotencyKey, expected, refreshed, transientAttempt + 1);
    }

    // Tested before the 401 branch, so that an answer fetched for one user does not reach another,
    // nor is the other's token refreshed for it.
    if (m_session.currentUserId() != expected)
        throw ApiFailure(kSessionChanged, 401);

    // A second 401 finds `refreshed` set and falls through to the error below, which prevents an
    // endless loop. The transient count restarts at 0 with the new token.
    if (answer.status == 401 && !refreshed) {
        co_await m_session.refreshToken();
        if (!liveness->open)
            throw ApiFailure(kUnavailable, 0);
        co_return co_await send(method, path, body, idempotencyKey, expected, true, 0);
    }

    const std::optional<QString> text = decodeAnswerText(answer.body, answer.contentType);
    const std::optional<Json> value = text ? parseJsonText(*text) : std::nullopt;

    // A keyed write is repeated here too: the server did answer, and the same key marks the resend
    // as the same operation. Once the retries are used up, a 503 drops to the error path below.
    if (retryable && isTransientStatus(answer.status) && transientAttempt < kMaxTransientRetries) {
        co_await wait(kFirstBackoff * (1 << transientAttempt));
        if (!liveness->open)
            throw ApiFailure(kUnavailable, 0);
        co_return co_await send(method, path, body, idempotencyKey, expected, refreshed, transientAttempt + 1);
    }

    if (answer.status >= 200 && answer.status <= 299) {
        // No content becomes an empty object. A body that could not be decoded is not blank: it
        // leaves `text` without a value and ends as an invalid answer, with status 0 so that a
        // write stays unconfirmed.
        if (answer.status == 204 || (text && text->trimmed().isEmpty()))
            co_return Json::object();
        if (!value)
            throw ApiFailure(kInvalidAnswer, 0);
        co_return *value;
    }

    const Json serverMessage = value && value->is_object() && value->contains("message") ? value->at("message") : Json();
    QString message = userMessage(serverMessage, answer.status);
    if (answer.status >= 500) {
        // The server's id is preferred to the one sent. An id starting with "3f2a9c1e-" adds "
        // (ref. 3f2a9c1e)" to the message.
        const QString reference = answer.requestId.isEmpty() ? requestId : QString::fromLatin1(answer.requestId);
        message += QStringLiteral(" (ref. ") + reference.left(8) + u')';
    }
    throw ApiFailure(message, answer.status);
}

QCoro::Task<QByteArray> HttpTransport::requestBytes(QString path)
{
    return fetchBytes(std::move(path), false);
}

// Same session checks before sending and same single refresh as send(), but without transient
// retries, and the body is returned undecoded.
QCoro::Task<QByteArray> HttpTransport::fetchBytes(QString path, bool refreshed)
{
    const std::shared_ptr<Liveness> liveness = m_liveness;
    validatePath(path);
    const std::optional<QString> expected = m_session.currentUserId();
    if (!expected)
        throw ApiFailure(kSignInAgain, 401);
    const std::optional<QString> token = co_await m_session.accessToken();
    if (!liveness->open)
        throw ApiFailure(kUnavailableShort, 0);
    if (!token || token->isEmpty() || m_session.currentUserId() != expected)
        throw ApiFailure(kSignInAgain, 401);

    QNetworkRequest request = baseRequest(path);
    request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    const QByteArray verb("GET");
    const QByteArray noPayload;
    const Answer answer = co_await exchange(request, verb, noPayload);
    if (!liveness->open)
        throw ApiFailure(kUnavailableShort, 0);

    if (answer.outcome == Answer::Outcome::TimedOut)
        throw ApiFailure(kNoAnswerShort, 0);
    if (answer.outcome == Answer::Outcome::ConnectionFailed)
        throw ApiFailure(kUnavailableShort, 0);
    if (answer.status == 401 && !refreshed) {
        co_await m_session.refreshToken();
        if (!liveness->open)
            throw ApiFailure(kUnavailableShort, 0);
        co_return co_await fetchBytes(path, true);
    }
    if (answer.status >= 200 && answer.status <= 299)
        co_return answer.body;
    throw ApiFailure(QStringLiteral("Não foi possível gerar o documento (%1).").arg(answer.status), answer.status);
}

// Works without a signed-in user: no token and no session check. It also sends no idempotency key,
// so the request is not repeated after a failure.
QCoro::Task<Json> HttpTransport::requestPublic(QString method, QString path, Json body)
{
    Q_UNUSED(method);   // onboarding posts are always POST
    const std::shared_ptr<Liveness> liveness = m_liveness;
    validatePath(path);

    QNetworkRequest request = baseRequest(path);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    const QByteArray verb("POST");
    const QByteArray payload = jsonBytes(body);
    const Answer answer = co_await exchange(request, verb, payload);
    if (!liveness->open)
        throw ApiFailure(kUnavailableShort, 0);

    if (answer.outcome == Answer::Outcome::TimedOut)
        throw ApiFailure(kNoAnswerShort, 0);
    if (answer.outcome == Answer::Outcome::ConnectionFailed)
        throw ApiFailure(kUnavailableShort, 0);

    const std::optional<QString> text = decodeAnswerText(answer.body, answer.contentType);
    const std::optional<Json> value = text ? parseJsonText(*text) : std::nullopt;
    if (answer.status >= 200 && answer.status <= 299) {
        // Stricter than send(): an empty success, even a 204, is an error here, as only an object
        // is accepted.
        if (!value || !value->is_object())
            throw ApiFailure(kInvalidOnboardingAnswer, 0);
        co_return *value;
    }
    // Onboarding messages are shown exactly as the server wrote them.
    if (value && value->is_object() && value->contains("message") && value->at("message").is_string())
        throw ApiFailure(QString::fromStdString(value->at("message").get<std::string>()), answer.status);
    throw ApiFailure(QStringLiteral("Não foi possível criar o acesso (%1).").arg(answer.status), answer.status);
}
