/*
 * Speaks the authentication protocol in coroutines and keeps the one current session. Requests go
 * out through call(), which returns JSON or throws AuthServiceError for an answer it cannot accept
 * and ApiFailure when there was none. New sessions pass through store(), which sets the session,
 * arms the refresh timer, persists and then announces; forget() is its counterpart for the end of
 * a session. The Liveness record is shared with waiting coroutines, so that after a wait they can
 * learn that the client was closed without touching the client itself.
 */
#include "features/auth/infrastructure/auth_client.h"

#include "core/api/answer_decoding.h"
#include "core/api/reply_deadline.h"
#include "core/domain/clock.h"
#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "features/auth/infrastructure/auth_client_storage.h"
#include "features/auth/infrastructure/auth_service_error.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QSet>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(authLog, "orbalend.auth")

namespace {

const QString kUnavailable = QStringLiteral("Servidor indisponível.");
const QString kNoAnswer = QStringLiteral("Sem resposta do servidor.");
const QString kUntrustedServer = QStringLiteral("Não foi possível confirmar a identidade do servidor seguro.");
const QString kInvalidAnswer = QStringLiteral("Resposta inválida do serviço de autenticação.");
const QString kNoSession = QStringLiteral("Sessão indisponível.");
// The key under which the client names its code-exchange verifier.
const QString kVerifierKey = QStringLiteral("supabase.auth.token-code-verifier");

// Deletion is left to the event loop because the awaiting coroutine may be resumed from within one
// of the reply's own signals, where deleting it directly is not allowed.
struct LaterDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

bool isSslFailure(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::SslHandshakeFailedError;
}

// The service's words for a refusal, under whichever key it used.
QString refusalMessage(const std::optional<Json> &answer, int status)
{
    if (answer && answer->is_object()) {
        // The first key with a non-blank text wins; when none has one, the sentence below carries
        // the status number instead.
        for (const char *key : {"msg", "message", "error_description", "error"}) {
            const QString text = readText(*answer, key).trimmed();
            if (!text.isEmpty())
                return text;
        }
    }
    return QStringLiteral("O serviço de autenticação recusou o pedido (%1).").arg(status);
}

QString refusalCode(const std::optional<Json> &answer)
{
    if (!answer || !answer->is_object())
        return {};
    const QString code = readText(*answer, "error_code");
    return code.isEmpty() ? readText(*answer, "error") : code;
}

// Tells a verdict on the request from a passing failure: 400 gives true, 503 or an error without a
// status gives false. Refresh handling ends the session only on true.
bool isRefusedByService(const AuthServiceError &error)
{
    const std::optional<int> status = error.statusNumber();
    return status && *status >= 400 && *status < 500;
}

} // namespace

// Held by shared pointer, so it outlives the client for as long as a coroutine still refers to it.
// The open flag goes from true to false once and is not set back.
struct AuthClient::Liveness
{
    bool open = true;
    // Replies that call() is waiting for; close() aborts them.
    QSet<QNetworkReply *> inFlight;
};

AuthClient::AuthClient(AuthClientOptions options, AuthSessionStorage &sessionStorage, PkceStorage &pkceStorage,
                       const Clock &clock, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_sessionStorage(sessionStorage),
      m_pkceStorage(pkceStorage), m_clock(clock), m_network(std::make_unique<QNetworkAccessManager>()),
      m_liveness(std::make_shared<Liveness>())
{
    // One firing is one attempt; the next is armed by scheduleRefresh() after a success or by the
    // retry in refreshOnTimer().
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { refreshOnTimer(); });
}

AuthClient::~AuthClient()
{
    close();
}

void AuthClient::close()
{
    // The destructor calls this too, so a second call must do nothing.
    if (!m_liveness->open)
        return;
    // The flag must fall before the replies are aborted, because the resumed coroutines read it to
    // decide whether they may still use the client.
    m_liveness->open = false;
    m_refreshTimer.stop();
    // Aborting resumes each waiting exchange at once; it sees the client closed
    // and fails without touching it again.
    const QSet<QNetworkReply *> inFlight = m_liveness->inFlight;
    // The loop runs over a copy: a resumed call() removes its reply from the shared set, which
    // would disturb an iteration over the set itself.
    for (QNetworkReply *reply : inFlight)
        reply->abort();
}

std::optional<AuthUser> AuthClient::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->user;
}

bool AuthClient::isExpired(const AuthSession &session) const
{
    return session.isExpired(m_clock.nowUtc());
}

// Sends one request and waits for its outcome. Parameters are taken by value because the coroutine
// outlives the expression that started it, and references to a caller's temporaries would dangle
// after the first wait.
QCoro::Task<Json> AuthClient::call(QByteArray verb, QString pathAndQuery, std::optional<Json> body,
                                   std::optional<QString> bearer)
{
    const std::shared_ptr<Liveness> liveness = m_liveness;
    if (!liveness->open)
        throw ApiFailure(kUnavailable, 0);

    // The route begins with a slash, so a trailing one in the configured address would double it.
    QString base = m_options.url.toString(QUrl::StripTrailingSlash);
    QNetworkRequest request(QUrl(base + QStringLiteral("/auth/v1") + pathAndQuery));
    request.setSslConfiguration(m_options.tls.configuration());
    // Redirects are not followed, so the key and the bearer token go only to the configured
    // address. A 3xx status falls through to the refusal at the end.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("apikey", m_options.apiKey.toUtf8());
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    if (bearer)
        request.setRawHeader("Authorization", "Bearer " + bearer->toUtf8());
    const QByteArray payload = body ? QByteArray::fromStdString(body->dump()) : QByteArray();

    // A POST without a body still says so (Content-Length: 0), or the server
    // would wait for one.
    const bool read = verb == "GET" || verb == "HEAD";
    // The frame owns the reply, so it is released on every return and throw below.
    std::unique_ptr<QNetworkReply, LaterDeleter> reply(read ? m_network->sendCustomRequest(request, verb)
                                                            : m_network->sendCustomRequest(request, verb, payload));
    QNetworkReply *const raw = reply.get();
    liveness->inFlight.insert(raw);
    const bool timedOut = !co_await finishedBeforeDeadline(raw, m_options.timeout);
    // Taken out before any check can throw, or the set would keep a pointer to a reply that is
    // about to be deleted.
    liveness->inFlight.remove(raw);
    // Closing is tested before the time-out and the reply's error, so an exchange cut off by
    // close() reports the server as unavailable whatever state the reply is in.
    if (!liveness->open)
        throw ApiFailure(kUnavailable, 0);
    if (timedOut)
        throw ApiFailure(kNoAnswer, 0);

    // Without an HTTP status no answer arrived at all, as when the connection or the TLS handshake
    // failed; these cases become ApiFailure with status 0.
    const QVariant statusAttribute = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid()) {
        if (isSslFailure(raw->error()))
            qCWarning(authLog) << "TLS handshake with the authentication service failed:" << raw->errorString();
        throw ApiFailure(isSslFailure(raw->error()) ? kUntrustedServer : kUnavailable, 0);
    }
    const int status = statusAttribute.toInt();
    const QByteArray bytes = raw->readAll();
    const std::optional<QString> text = decodeAnswerText(bytes, raw->rawHeader("Content-Type"));
    // Text that could not be decoded is not blank: it leaves the answer empty, and a 200 then
    // counts as invalid rather than as an empty success.
    const bool blank = text && text->trimmed().isEmpty();
    const std::optional<Json> answer = text && !blank ? parseJsonText(*text) : std::nullopt;

    if (status >= 200 && status <= 299) {
        // Success without content reads as an empty object: a 204, or a 200 with only white space.
        // A 200 whose body is not JSON throws the invalid-answer error with status "200".
        if (status == 204 || blank)
            co_return Json::object();
        if (!answer)
            throw AuthServiceError(kInvalidAnswer, QString::number(status));
        co_return *answer;
    }
    throw AuthServiceError(refusalMessage(answer, status), QString::number(status), refusalCode(answer));
}

QCoro::Task<> AuthClient::initialize(std::optional<QUrl> setupLink)
{
    const std::shared_ptr<Liveness> liveness = m_liveness;
    // A failure here reaches the caller, whereas the later storage failures are logged and
    // start-up goes on.
    co_await m_sessionStorage.initialize();
    if (setupLink) {
        try {
            co_await m_sessionStorage.removePersistedSession();
        } catch (const std::exception &failure) {
            qCWarning(authLog) << "The stored session could not be removed:" << errorText(failure);
        }
        if (!liveness->open)
            co_return;
        try {
            co_await adoptLink(*setupLink);
        } catch (const std::exception &failure) {
            qCWarning(authLog) << "The set-up link gave no session:" << errorText(failure);
        }
        // A link that gave a session was already announced by store() as SignedIn or
        // PasswordRecovery. Only without one is InitialSession still due, so listeners hear of the
        // start either way.
        if (liveness->open && !m_session)
            announce(AuthEventKind::InitialSession);
        co_return;
    }

    std::optional<QString> persisted;
    try {
        persisted = co_await m_sessionStorage.accessToken();
    } catch (const std::exception &failure) {
        qCWarning(authLog) << "The stored session could not be read:" << errorText(failure);
    }
    if (!liveness->open)
        co_return;
    if (persisted) {
        const std::optional<Json> json = parseJsonText(*persisted);
        // persist() wrote this text from the session's own JSON form, and it is read back with the
        // same reader as a token answer.
        std::optional<AuthSession> session =
            json ? AuthSession::fromTokenAnswer(*json, m_clock.nowUtc()) : std::nullopt;
        if (!session) {
            qCWarning(authLog) << "The stored session was unreadable and is dropped.";
            try {
                co_await m_sessionStorage.removePersistedSession();
            } catch (const std::exception &failure) {
                qCWarning(authLog) << "The stored session could not be removed:" << errorText(failure);
            }
        } else {
            // The session is set before the refresh because refreshSession() needs one to work on,
            // and because it must remain when no answer comes.
            m_session = std::move(session);
            if (isExpired(*m_session)) {
                try {
                    co_await refreshSession();
                } catch (const std::exception &failure) {
                    // Refused: the refresh has already forgotten the session.
                    // No answer: keep it, so an offline start still knows who
                    // was signed in; the timer tries again.
                    qCInfo(authLog) << "The stored session could not be refreshed:" << errorText(failure);
                    if (liveness->open && m_session && m_options.autoRefreshToken)
                        m_refreshTimer.start(m_options.refreshRetryDelay);
                }
            } else {
                scheduleRefresh();
            }
        }
    }
    // This comes last, and also when there is no session or the refresh has just announced
    // TokenRefreshed or SignedOut. Listeners must look at currentSession() to know whether someone
    // is signed in.
    if (liveness->open)
        announce(AuthEventKind::InitialSession);
}

// Turns the tokens in a link's fragment into a session. A link that carries an error or lacks a
// token returns quietly, while a token the service refuses throws; initialize() handles both as
// "no session".
QCoro::Task<> AuthClient::adoptLink(QUrl link)
{
    const std::shared_ptr<Liveness> liveness = m_liveness;
    // The fragment is split while still encoded, so that a "%26" inside a value does not act as a
    // separator; values are decoded one by one afterwards.
    const QUrlQuery fragment(link.fragment(QUrl::FullyEncoded));
    if (fragment.hasQueryItem(QStringLiteral("error"))) {
        qCInfo(authLog) << "The set-up link was refused:"
                        << fragment.queryItemValue(QStringLiteral("error_code"), QUrl::FullyDecoded);
        co_return;
    }
    const QString access = fragment.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded);
    const QString refresh = fragment.queryItemValue(QStringLiteral("refresh_token"), QUrl::FullyDecoded);
    if (access.isEmpty() || refresh.isEmpty())
        co_return;

    // The link's token must be one the service still honours, and it names
    // the user; nothing in the link is trusted on its own.
    const QByteArray verb = QByteArrayLiteral("GET");
    const QString path = QStringLiteral("/user");
    const std::optional<Json> noBody;
    const std::optional<QString> bearer = access;
    const Json user = co_await call(verb, path, noBody, bearer);
    if (!liveness->open)
        co_return;
    // Builds the shape of a token answer, so the link's session is read by the same code as one
    // from a sign-in. Expiry fields are added only when the link has them.
    Json answer = Json::object();
    answer["access_token"] = access.toStdString();
    answer["refresh_token"] = refresh.toStdString();
    for (const char *key : {"expires_at", "expires_in"}) {
        const QString value = fragment.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
        if (!value.isEmpty())
            answer[key] = value.toStdString();
    }
    answer["user"] = user;
    std::optional<AuthSession> session = AuthSession::fromTokenAnswer(answer, m_clock.nowUtc());
    if (!session)
        throw AuthServiceError(kInvalidAnswer, std::nullopt);
    const bool recovery = fragment.queryItemValue(QStringLiteral("type")) == QLatin1String("recovery");
    const AuthEventKind kind = recovery ? AuthEventKind::PasswordRecovery : AuthEventKind::SignedIn;
    co_await store(std::move(*session), kind);
}

QCoro::Task<> AuthClient::signInWithPassword(QString email, QString password)
{
    const std::shared_ptr<Liveness> liveness = m_liveness;
    const QByteArray verb = QByteArrayLiteral("POST");
    const QString path = QStringLiteral("/token?grant_type=password");
    const std::optional<Json> body = Json{{"email", email.toStdString()}, {"password", password.toStdString()}};
    const std::optional<QString> noBearer;
    const Json answer = co_await call(verb, path, body, noBearer);
    // The client may have been closed during the wait, so this test must come before the clock and
    // the session are used.
    if (!liveness->open)
        throw ApiFailure(kUnavailable, 0);
    std::optional<AuthSession> session = AuthSession::fromTokenAnswer(answer, m_clock.nowUtc());
    if (!session)
        throw AuthServiceError(kInvalidAnswer, QStringLiteral("200"));
    co_await store(std::move(*session), AuthEventKind::SignedIn);
}

QCoro::Task<> AuthClient::signOut()
{
    const std::shared_ptr<Liveness> liveness = m_liveness;
    // The token is copied now because forget() clears the session, and the service still needs it
    // for the logout call.
    const std::optional<QString> token = m_session ? std::optional<QString>(m_session->accessToken) : std::nullopt;
    co_await forget(AuthEventKind::SignedOut);
    if (!liveness->open)
        co_return;
    try {
        co_await m_pkceStorage.removeItem(kVerifierKey);
    } catch (const std::exception &failure) {
        qCWarning(authLog) << "The code verifier could not be removed:" << errorText(failure);
    }
    // Without a token there was no session, so the service has nothing to end.
    if (!token || !liveness->open)
        co_return;
    try {
        const QByteArray verb = QByteArrayLiteral("POST");
        const QString path = QStringLiteral("/logout?scope=local");
        const std::optional<Json> noBody;
        co_await call(verb, path, noBody, token);
    } catch (const AuthServiceError &refusal) {
        // The token is already unknown or expired there: nothing left to end.
        const std::optional<int> status = refusal.statusNumber();
        // Other refusals, and a missing answer, reach the caller, although the session here is
        // already gone by then.
        if (status != 401 && status != 404)
            throw;
    }
}

QCoro::Task<> AuthClient::resetPasswordForEmail(QString email, std::optional<QString> redirectTo)
{
    QString path = QStringLiteral("/recover");
    if (redirectTo) {
        QUrlQuery query;
        // Encoding the address first keeps its own separators inside the value: "a&b" travels as
        // "a%26b" instead of starting a second parameter.
        query.addQueryItem(QStringLiteral("redirect_to"), QString::fromLatin1(QUrl::toPercentEncoding(*redirectTo)));
        path += u'?' + query.toString(QUrl::FullyEncoded);
    }
    const QByteArray verb = QByteArrayLiteral("POST");
    const std::optional<Json> body = Json{{"email", email.toStdString()}};
    const std::optional<QString> noBearer;
    co_await call(verb, path, body, noBearer);
}

QCoro::Task<> AuthClient::updatePassword(QString password)
{
    const std::shared_ptr<Liveness> liveness = m_liveness;
    // Refreshes an expired session first, and throws "session_missing" when nobody is signed in.
    const QString token = co_await validAccessToken();
    const QByteArray verb = QByteArrayLiteral("PUT");
    const QString path = QStringLiteral("/user");
    const std::optional<Json> body = Json{{"password", password.toStdString()}};
    const std::optional<QString> bearer = token;
    const Json answer = co_await call(verb, path, body, bearer);
    if (!liveness->open)
        throw ApiFailure(kUnavailable, 0);
    const std::optional<AuthUser> user = AuthUser::fromJson(answer);
    // The session may have ended or passed to another user during the wait. The password change
    // stands, but this answer must not be written into someone else's session.
    if (!m_session || !user || user->id != m_session->user.id)
        co_return;
    // Starts from the session as it is now, not as it was before the wait, so tokens refreshed
    // meanwhile are kept.
    AuthSession updated = *m_session;
    updated.user = *user;
    co_await store(std::move(updated), AuthEventKind::UserUpdated);
}

QCoro::Task<QString> AuthClient::validAccessToken()
{
    if (!m_session)
        throw AuthServiceError(kNoSession, std::nullopt, QStringLiteral("session_missing"));
    if (isExpired(*m_session))
        co_await refreshSession();
    // Tested again because a sign-out during the refresh leaves no session, and runRefresh() then
    // returns without an error.
    if (!m_session)
        throw AuthServiceError(kNoSession, std::nullopt, QStringLiteral("session_missing"));
    // A copy: QCoro moves from an lvalue handed to co_return.
    co_return QString(m_session->accessToken);
}

// Needs no held session and replaces any there is, announcing SignedIn. refreshSession() uses the
// same route but renews only the session already held.
QCoro::Task<> AuthClient::setSession(QString refreshToken)
{
    const std::shared_ptr<Liveness> liveness = m_liveness;
    const QByteArray verb = QByteArrayLiteral("POST");
    const QString path = QStringLiteral("/token?grant_type=refresh_token");
    const std::optional<Json> body = Json{{"refresh_token", refreshToken.toStdString()}};
    const std::optional<QString> noBearer;
    const Json answer = co_await call(verb, path, body, noBearer);
    if (!liveness->open)
        throw ApiFailure(kUnavailable, 0);
    std::optional<AuthSession> session = AuthSession::fromTokenAnswer(answer, m_clock.nowUtc());
    if (!session)
        throw AuthServiceError(kInvalidAnswer, QStringLiteral("200"));
    co_await store(std::move(*session), AuthEventKind::SignedIn);
}

// The first caller starts the exchange and leaves its future in m_refreshInFlight; callers that
// arrive before it settles wait on the same future and share its result or failure.
QCoro::Task<> AuthClient::refreshSession()
{
    if (!m_session)
        throw AuthServiceError(kNoSession, std::nullopt, QStringLiteral("session_missing"));
    QFuture<void> shared;
    if (m_refreshInFlight) {
        shared = *m_refreshInFlight;
    } else {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        shared = promise->future();
        // Must be set before settleRefresh() starts. If the exchange settled at once and the
        // future were stored afterwards, later callers would join a finished refresh instead of
        // starting a new one.
        m_refreshInFlight = shared;
        // May settle before it returns (a closed client fails at once).
        settleRefresh(promise, m_session->refreshToken);
    }
    co_await shared;
}

QCoro::Task<> AuthClient::settleRefresh(std::shared_ptr<QPromise<void>> promise, QString refreshToken)
{
    const std::shared_ptr<Liveness> liveness = m_liveness;
    try {
        co_await runRefresh(refreshToken);
    } catch (...) {
        // The failure goes into the promise, since the task itself is not awaited and an exception
        // leaving it would reach no caller.
        promise->setException(std::current_exception());
    }
    // Cleared before the promise finishes, so a waiter that resumes and asks for another refresh
    // starts a new exchange.
    if (liveness->open)
        m_refreshInFlight.reset();
    // Reached after success and failure alike; without it the waiters would never resume.
    promise->finish();
}

// Exchanges one refresh token and applies the outcome only if the held session still carries that
// token, since a sign-in or sign-out may have happened during the wait.
QCoro::Task<> AuthClient::runRefresh(QString refreshToken)
{
    const std::shared_ptr<Liveness> liveness = m_liveness;
    Json answer;
    std::exception_ptr refused;
    try {
        const QByteArray verb = QByteArrayLiteral("POST");
        const QString path = QStringLiteral("/token?grant_type=refresh_token");
        const std::optional<Json> body = Json{{"refresh_token", refreshToken.toStdString()}};
        const std::optional<QString> noBearer;
        answer = co_await call(verb, path, body, noBearer);
    } catch (const AuthServiceError &refusal) {
        // A status such as 503 says nothing about the token, so the session stays and the failure
        // goes on to the caller.
        if (!isRefusedByService(refusal))
            throw;
        // Kept for later because C++ does not allow co_await inside a catch handler, and forget()
        // has to be awaited.
        refused = std::current_exception();
    }
    if (refused) {
        // A refused refresh token will never work again: the session is over.
        if (liveness->open && m_session && m_session->refreshToken == refreshToken)
            co_await forget(AuthEventKind::SignedOut);
        // The callers still learn of the refusal after the session has been forgotten.
        std::rethrow_exception(refused);
    }
    if (!liveness->open)
        throw ApiFailure(kUnavailable, 0);
    std::optional<AuthSession> session = AuthSession::fromTokenAnswer(answer, m_clock.nowUtc());
    // Status "200" lies outside the refusal range, so an unreadable answer does not end the
    // session.
    if (!session)
        throw AuthServiceError(kInvalidAnswer, QStringLiteral("200"));
    // Someone signed out or in meanwhile: that session is not this one's to replace.
    if (!m_session || m_session->refreshToken != refreshToken)
        co_return;
    co_await store(std::move(*session), AuthEventKind::TokenRefreshed);
}

// The session is in place before the event goes out, so a listener that reads currentSession()
// sees the new one. The timer is armed before the wait and does not depend on storage.
QCoro::Task<> AuthClient::store(AuthSession session, AuthEventKind kind)
{
    const std::shared_ptr<Liveness> liveness = m_liveness;
    m_session = std::move(session);
    scheduleRefresh();
    co_await persist();
    if (liveness->open)
        announce(kind);
}

QCoro::Task<> AuthClient::persist()
{
    if (!m_session)
        co_return;
    // The text is made before the wait, so a session change meanwhile cannot alter what is being
    // written.
    const QString text = QString::fromStdString(m_session->toJson().dump());
    try {
        co_await m_sessionStorage.persistSession(text);
    } catch (const std::exception &failure) {
        // The session still works for this run; it just will not be restored.
        qCWarning(authLog) << "The session could not be stored:" << errorText(failure);
    }
}

QCoro::Task<> AuthClient::forget(AuthEventKind kind)
{
    const std::shared_ptr<Liveness> liveness = m_liveness;
    // Memory and timer are cleared before the wait, so nothing can use or refresh the session
    // while storage is still working.
    m_session.reset();
    m_refreshTimer.stop();
    try {
        co_await m_sessionStorage.removePersistedSession();
    } catch (const std::exception &failure) {
        qCWarning(authLog) << "The stored session could not be removed:" << errorText(failure);
    }
    // Sent even when the removal failed: in this run the session is over regardless.
    if (liveness->open)
        announce(kind);
}

void AuthClient::announce(AuthEventKind kind)
{
    // Recorded before the signal, so a slot that asks for lastEvent() gets the event it is being
    // told about.
    m_lastEvent = kind;
    emit authStateChanged(kind);
}

void AuthClient::scheduleRefresh()
{
    m_refreshTimer.stop();
    if (!m_options.autoRefreshToken || !m_session || !m_liveness->open)
        return;
    using namespace std::chrono;
    const milliseconds remaining{m_clock.nowUtc().msecsTo(m_session->expiresAt)};
    // The latest of three moments. With 3600 s left it is 3540 s, one minute before expiry; with
    // 90 s left, half the time (45 s) beats 30 s; for an expired session both are negative and the
    // 1 s floor prevents a tight loop.
    const milliseconds delay = std::max({remaining - milliseconds(minutes(1)), remaining / 2, milliseconds(1000)});
    m_refreshTimer.start(delay);
}

// Started by the timer, with nobody awaiting it, so failures are handled here. On success store()
// has already armed the timer for the new expiry.
QCoro::Task<> AuthClient::refreshOnTimer()
{
    const std::shared_ptr<Liveness> liveness = m_liveness;
    try {
        co_await refreshSession();
    } catch (const std::exception &failure) {
        qCInfo(authLog) << "Automatic refresh failed:" << errorText(failure);
        const auto *refusal = dynamic_cast<const AuthServiceError *>(&failure);
        const bool sessionOver = refusal && isRefusedByService(*refusal);
        // A retry is set only for failures that do not settle the matter. After a refusal the
        // session is gone or has been replaced by one with its own timer, which this delay must
        // not override.
        if (liveness->open && m_session && !sessionOver)
            m_refreshTimer.start(m_options.refreshRetryDelay);
    }
}
