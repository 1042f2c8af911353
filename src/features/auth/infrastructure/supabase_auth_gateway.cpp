/*
 * Passes the application's sign-in, password and token requests to the client and rewrites its
 * refusals as ApiFailure with a status callers can act on. Only AuthServiceError is translated;
 * other exceptions pass through as they are. Session state is read from the client at each call,
 * and again after a wait, because it may change meanwhile. Client events arrive at onClientEvent
 * and leave as signals, while replayTo gives a late listener what it missed. The session storage
 * is touched only when a sign-out fails.
 */
#include "features/auth/infrastructure/supabase_auth_gateway.h"

#include "core/domain/errors.h"
#include "features/auth/infrastructure/auth_client_storage.h"
#include "features/auth/infrastructure/auth_service_error.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QPointer>
#include <QUrlQuery>

namespace {

const QString kSignInFailed = QStringLiteral("Não foi possível entrar. Verifique o email, a palavra-passe e a ligação.");
const QString kInviteSessionMissing =
    QStringLiteral("A sessão do convite não foi concluída. Abra um convite novo e tente novamente.");
const QString kNoSession = QStringLiteral("Sessão indisponível.");
const QString kWrongCurrentPassword = QStringLiteral("A palavra-passe actual está incorrecta.");
const QString kSessionExpired = QStringLiteral("Sessão expirada. Entre novamente.");
const QString kAuthUnavailable = QStringLiteral("Autenticação indisponível.");

ApiFailure withStatusOr400(const AuthServiceError &refusal)
{
    // A status of "422" gives 422; an absent or unreadable one gives 400.
    return ApiFailure(refusal.message(), refusal.statusNumber().value_or(400));
}

} // namespace

SupabaseAuthGateway::SupabaseAuthGateway(AuthClient &client, AuthSessionStorage &sessionStorage,
                                         SupabaseAuthGatewayOptions options, QObject *parent)
    : AuthGateway(parent), m_client(client), m_sessionStorage(sessionStorage), m_options(std::move(options))
{
    connect(&m_client, &AuthClient::authStateChanged, this, &SupabaseAuthGateway::onClientEvent);
}

bool SupabaseAuthGateway::isPasswordSetupUri(const QUrl &address)
{
    const QUrlQuery query(address);
    // Links may carry their parameters after the "#" in query form, as in
    // "#access_token=x&type=recovery", so the fragment is parsed like a query. A "type" in the
    // query proper wins over one in the fragment.
    const QUrlQuery fragment(address.fragment(QUrl::FullyEncoded));
    const QString type = query.hasQueryItem(QStringLiteral("type")) ? query.queryItemValue(QStringLiteral("type"))
                                                                     : fragment.queryItemValue(QStringLiteral("type"));
    // One sign is enough: "?code=abc" counts without any type, while "?type=signup" alone does
    // not.
    return query.queryItemValue(QStringLiteral("auth_action")) == QLatin1String("invite")
        || type == QLatin1String("recovery") || type == QLatin1String("invite")
        || query.hasQueryItem(QStringLiteral("code")) || fragment.hasQueryItem(QStringLiteral("access_token"));
}

void SupabaseAuthGateway::onClientEvent(AuthEventKind kind)
{
    emit sessionChanged(kind == AuthEventKind::SignedOut ? false : m_client.currentSession().has_value());
    // Only the service's own recovery event counts while running: a sign-in
    // that comes later is the user signing in with the new password, and must
    // not send them back to the set-up page. The link's own sign-in happened
    // before anyone listened and reaches listeners through replayTo.
    if (kind == AuthEventKind::PasswordRecovery)
        emit passwordRecoveryRequested();
}

void SupabaseAuthGateway::replayTo(const std::function<void(bool)> &onSession,
                                   const std::function<void()> &onPasswordRecovery) const
{
    // This comes before the check for a latest event, so a launch from a link is reported even
    // when the client has had no event yet. If that event is then a sign-in, the callback runs a
    // second time below and must bear being repeated.
    if (m_options.launchedForPasswordSetup)
        onPasswordRecovery();
    const std::optional<AuthEventKind> latest = m_client.lastEvent();
    if (!latest)
        return;
    onSession(*latest == AuthEventKind::SignedOut ? false : m_client.currentSession().has_value());
    if (*latest == AuthEventKind::PasswordRecovery
        || (*latest == AuthEventKind::SignedIn && m_options.launchedForPasswordSetup))
        onPasswordRecovery();
}

QCoro::Task<> SupabaseAuthGateway::login(QString email, QString password)
{
    try {
        // Spaces around the email are dropped; the password goes out exactly as typed.
        co_await m_client.signInWithPassword(email.trimmed(), password);
    } catch (const AuthServiceError &) {
        // The service's own message and status are dropped: every refusal reads the same and
        // becomes 401.
        throw ApiFailure(kSignInFailed, 401);
    }
}

QCoro::Task<> SupabaseAuthGateway::logout()
{
    // The failure is stored because co_await is not allowed inside a catch handler, and the
    // clean-up below has to wait for the storage.
    std::exception_ptr failure;
    try {
        co_await m_client.signOut();
    } catch (const AuthServiceError &refusal) {
        failure = std::make_exception_ptr(withStatusOr400(refusal));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // Whatever went wrong, no session may be left to be restored at the next start.
    co_await m_sessionStorage.removePersistedSession();
    // Reached only once the removal has succeeded; an exception from the removal goes to the
    // caller in place of this one.
    std::rethrow_exception(failure);
}

QCoro::Task<> SupabaseAuthGateway::recoverPassword(QString email)
{
    try {
        co_await m_client.resetPasswordForEmail(email.trimmed(), m_options.recoveryRedirect);
    } catch (const AuthServiceError &refusal) {
        throw withStatusOr400(refusal);
    }
}

// Returns at once when a session exists; otherwise waits for a client event that brings one, and
// throws a 401 when the time runs out.
QCoro::Task<> SupabaseAuthGateway::waitForCallbackSession()
{
    if (m_client.currentSession())
        co_return;
    // The gateway or the client may be destroyed while this coroutine is suspended, and the
    // pointers then turn null.
    const QPointer<SupabaseAuthGateway> self = this;
    const QPointer<AuthClient> client = &m_client;
    // One deadline covers the whole wait, not each event: with 12 seconds, an event without a
    // session after 5 leaves 7 for the next.
    QDeadlineTimer deadline(m_options.callbackSessionWait);
    while (!deadline.hasExpired()) {
        const auto remaining = std::chrono::milliseconds(deadline.remainingTime());
        const auto event = co_await qCoro(client.data(), &AuthClient::authStateChanged, remaining);
        // Checked before any member is used again, since `this` may be gone; the throw needs only
        // a constant.
        if (!self || !client)
            throw ApiFailure(kInviteSessionMissing, 401);
        // An event alone is not enough: a sign-out, for example, leaves no session and the loop
        // goes on waiting.
        if (event && m_client.currentSession())
            co_return;
    }
    throw ApiFailure(kInviteSessionMissing, 401);
}

QCoro::Task<> SupabaseAuthGateway::updatePassword(QString password)
{
    // After a launch from a link the session may still be on its way, and the new password can
    // only be set within one.
    co_await waitForCallbackSession();
    try {
        co_await m_client.updatePassword(password);
    } catch (const AuthServiceError &refusal) {
        throw withStatusOr400(refusal);
    }
}

QCoro::Task<> SupabaseAuthGateway::changePassword(QString currentPassword, QString newPassword)
{
    const std::optional<AuthUser> user = m_client.currentUser();
    // The email is needed for the sign-in below, so a user without one is turned away like a
    // missing session.
    if (!m_client.currentSession() || !user || user->email.isEmpty())
        throw ApiFailure(kNoSession, 401);
    try {
        // Signing in again is the check of the current password; the update that follows is given
        // only the new one.
        co_await m_client.signInWithPassword(user->email, currentPassword);
    } catch (const AuthServiceError &) {
        throw ApiFailure(kWrongCurrentPassword, 401);
    }
    try {
        co_await m_client.updatePassword(newPassword);
    } catch (const AuthServiceError &refusal) {
        throw withStatusOr400(refusal);
    }
}

QCoro::Task<> SupabaseAuthGateway::adoptSession(QString refreshToken)
{
    try {
        co_await m_client.setSession(refreshToken);
    } catch (const AuthServiceError &refusal) {
        // Keeps the service's message but sets 401 whatever its status was.
        throw ApiFailure(refusal.message(), 401);
    }
}

std::optional<QString> SupabaseAuthGateway::currentUserId() const
{
    const std::optional<AuthUser> user = m_client.currentUser();
    return user ? std::optional<QString>(user->id) : std::nullopt;
}

bool SupabaseAuthGateway::hasSession() const
{
    return m_client.currentSession().has_value();
}

QCoro::Task<std::optional<QString>> SupabaseAuthGateway::accessToken()
{
    const auto &session = m_client.currentSession();
    // An expired session is renewed before its token is handed out. If that fails, the exception
    // of refreshToken reaches the caller instead of an empty result.
    if (session && m_client.isExpired(*session))
        co_await refreshToken();
    // Asked for again because the refresh may have replaced the session.
    const auto &current = m_client.currentSession();
    co_return current ? std::optional<QString>(current->accessToken) : std::nullopt;
}

QCoro::Task<QString> SupabaseAuthGateway::refreshToken()
{
    try {
        co_await m_client.refreshSession();
    } catch (const AuthServiceError &refusal) {
        const std::optional<int> status = refusal.statusNumber();
        // Separates an ailing service from a lost session: 502 becomes 503, while 400 or a refusal
        // without a readable status becomes 401 and asks for a new sign-in.
        if (status && *status >= 500)
            throw ApiFailure(kAuthUnavailable, 503);
        throw ApiFailure(kSessionExpired, 401);
    }
    const auto &session = m_client.currentSession();
    // A refresh can end without a refusal and still leave no session; that too counts as expired.
    if (!session)
        throw ApiFailure(kSessionExpired, 401);
    co_return QString(session->accessToken);
}
