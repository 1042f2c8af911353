/*
 * Keeps the profile of whoever is signed in and moves it between signed-out, signed-in, guest and
 * set-up states. Sign-in goes through the gateway first and then verify(), which reads "/me" and
 * stores the profile only if its role and active flag are acceptable. Gateway signals can clear
 * that profile at any time, so coroutines that resume after a wait compare the identity generation
 * or a guarded pointer before touching members. State is changed first and announced last, because
 * listeners read it synchronously from inside changed().
 */
#include "features/auth/application/session_service.h"

#include "core/api/reliable_repository.h"
#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "features/auth/application/auth_gateway.h"
#include "features/auth/domain/password_length.h"
#include "features/auth/domain/workspace_role.h"

#include <QRegularExpression>
#include <QUuid>

namespace {

const QString kNoAccess = QStringLiteral("Perfil sem acesso.");
const QString kInvalidProfile = QStringLiteral("Resposta inválida do servidor.");
const QString kEmailTaken = QStringLiteral("Este email já possui uma conta de acesso. Entre com essa conta ou use "
                                           "“Esqueci a palavra-passe” para recuperar o acesso.");
const QString kNoSessionReturned = QStringLiteral("Sessão de acesso não devolvida.");
const QString kInvalidEmail = QStringLiteral("Indique um email profissional válido.");
const QString kShortPassword = QStringLiteral("A palavra-passe deve ter pelo menos 8 caracteres.");
const QString kInviteSessionUnavailable = QStringLiteral("Sessão do convite indisponível.");

// The comparison is exact, so the role has to go through normalizeWorkspaceRole first.
bool isAcceptedRole(const QString &code)
{
    return code == QLatin1String("operator") || code == QLatin1String("analyst") || code == QLatin1String("manager")
        || code == QLatin1String("guarantor");
}

QString profileText(const Json &profile, std::string_view key)
{
    return readValueText(fieldOf(profile, key), QStringLiteral("null"));
}

} // namespace

SessionService::SessionService(AuthGateway &gateway, ReliableRepository &api, QObject *parent)
    : QObject(parent), m_gateway(gateway), m_api(api)
{
    // Connecting comes before the replay: signals from here on arrive directly, and replayTo
    // supplies what was reported before this object existed.
    connect(&m_gateway, &AuthGateway::sessionChanged, this, &SessionService::onSessionChanged);
    connect(&m_gateway, &AuthGateway::passwordRecoveryRequested, this, &SessionService::onPasswordRecovery);
    m_gateway.replayTo([this](bool hasSession) { onSessionChanged(hasSession); }, [this] { onPasswordRecovery(); });
}

// The "guest" key is what isGuest() tests, and through it the choice of repository and whether
// profile edits stay local.
Json SessionService::guestProfile()
{
    Json profile = Json::object();
    profile["id"] = "guest";
    profile["name"] = "Visitante";
    profile["email"] = "visitante@orbalend.local";
    profile["role"] = "operator";
    profile["active"] = true;
    profile["guest"] = true;
    return profile;
}

// Only the loss of a session is handled here. A gained session carries no profile, so that case is
// left to verify().
void SessionService::onSessionChanged(bool hasSession)
{
    // A sign-out of our own clears the profile itself once the gateway is
    // done, so that whoever asked for it hears the outcome first.
    if (hasSession || m_disposed || m_signingOut > 0)
        return;
    clearProfile();
    announce();
}

void SessionService::onPasswordRecovery()
{
    if (m_disposed)
        return;
    // Both the flag and the profile change before announce(), so a listener sees set-up mode with
    // nobody signed in, never a half-made state.
    m_passwordRecovery = true;
    clearProfile();
    announce();
}

void SessionService::clearProfile()
{
    m_profile.reset();
    // The generation moves even when no profile was held, so a first "/me" read still in flight is
    // discarded too.
    ++m_identityGeneration;
}

void SessionService::announce()
{
    if (!m_disposed)
        emit changed();
}

void SessionService::mergeGuestProfile(const Json &changes)
{
    if (!isGuest() || !changes.is_object())
        return;
    // The merge is shallow: a key in the changes replaces the whole old value, nested objects
    // included, and other keys stay. No changed() is emitted.
    for (const auto &[key, value] : changes.items())
        (*m_profile)[key] = value;
}

bool SessionService::isGuest() const
{
    return m_profile && readTrue(*m_profile, "guest");
}

// The choice is made at each call. A reference kept across a switch into or out of guest mode
// still points to the earlier repository.
Repository &SessionService::activeRepository()
{
    if (isGuest())
        return m_guest;
    return m_api;
}

QCoro::Task<> SessionService::restore()
{
    // Without a stored session no request is sent and the service stays signed out.
    if (!m_gateway.hasSession())
        co_return;
    try {
        co_await verify();
    } catch (const std::exception &) {
        // Start-up goes on whatever the server says; the user meets the
        // sign-in page, or the workspace when a stored profile answered.
    }
}

QCoro::Task<> SessionService::verify()
{
    if (isGuest())
        co_return;
    // The service may be destroyed or change user while the request is out. These two locals live
    // in the coroutine frame, so they can still be checked on resumption.
    const QPointer<SessionService> self = this;
    const int generation = m_identityGeneration;
    Json answer;
    try {
        const QString path = QStringLiteral("/me");
        answer = co_await m_api.get(path);
        if (!answer.is_object())
            throw ApiFailure(kInvalidProfile, 0);
        const QString role = normalizeWorkspaceRole(fieldOf(answer, "role"));
        // Thrown inside the try block on purpose: an unknown role or inactive user takes the same
        // path as a 403 from the server and loses the profile. The malformed answer above has
        // status 0 and does not.
        if (!isAcceptedRole(role) || !readTrue(answer, "active"))
            throw ApiFailure(kNoAccess, 403);
        // Stores the normalised code, so the role comparison below is between like values.
        answer["role"] = role.toStdString();
    } catch (const ApiFailure &failure) {
        const bool current = self && !m_disposed && generation == m_identityGeneration;
        // Only a refusal ends the session here. With status 0 or 500, for instance, the profile
        // already held stays in place, and the caller still gets the exception.
        if (current && (failure.status() == 401 || failure.status() == 403)) {
            clearProfile();
            announce();
        }
        throw;
    }
    // The user signed out (or another signed in) while "/me" was read.
    if (!self || m_disposed || generation != m_identityGeneration)
        co_return;
    // A re-read that differs only in, say, the name is stored silently; a first profile, or
    // another role or id, is announced.
    const bool isChange = !m_profile || profileText(*m_profile, "role") != profileText(answer, "role")
        || profileText(*m_profile, "id") != profileText(answer, "id");
    m_profile = std::move(answer);
    if (isChange)
        announce();
}

QCoro::Task<> SessionService::login(QString email, QString password)
{
    co_await m_gateway.login(email, password);
    co_await verify();
}

QCoro::Task<> SessionService::logout()
{
    // Leaving guest mode only clears the local profile; the gateway is not called.
    co_await endSession(!isGuest());
}

QCoro::Task<> SessionService::endSession(bool signOutOfService)
{
    const QPointer<SessionService> self = this;
    std::exception_ptr failure;
    if (signOutOfService) {
        // While this is above zero, onSessionChanged ignores the loss the gateway reports, so the
        // sign-out is announced once, below. It is a count because sign-outs may overlap.
        ++m_signingOut;
        try {
            co_await m_gateway.logout();
        } catch (...) {
            // Held back so that the local profile is cleared before the caller hears of the
            // failure.
            failure = std::current_exception();
        }
        if (self)
            --m_signingOut;
    }
    // The session is over on this device either way, even when the service
    // could not be told.
    if (self) {
        clearProfile();
        announce();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void SessionService::enterGuest()
{
    m_profile = guestProfile();
    // Makes a "/me" answer still on its way count as outdated, so it cannot replace the guest
    // profile.
    ++m_identityGeneration;
    announce();
}

QString SessionService::newRegistrationKey()
{
    // 122 random bits from the system's generator: another device, or this
    // one after a restart, never hits the key of someone else's registration.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QCoro::Task<> SessionService::registerInstitution(QString managerName, QString managerEmail, QString password,
                                                  QString organizationName)
{
    const QPointer<SessionService> self = this;
    // A key left by an unfinished attempt is used again, so a retry sends the same operation id
    // and the same slug.
    if (!m_clientOperationId)
        m_clientOperationId = newRegistrationKey();
    const QString operationId = *m_clientOperationId;
    // Takes the last 16 of the 32 hex digits: 123e4567-e89b-42d3-a456-426614174000 gives
    // org-a456426614174000. The copy is needed because remove() edits in place.
    const QString slug = QStringLiteral("org-") + QString(operationId).remove(u'-').right(16);
    Json body = Json::object();
    body["managerName"] = managerName.trimmed().toStdString();
    body["managerEmail"] = managerEmail.trimmed().toStdString();
    body["organizationName"] = organizationName.trimmed().toStdString();
    body["slug"] = slug.toStdString();
    body["password"] = password.toStdString();
    body["clientOperationId"] = operationId.toStdString();

    Json answer;
    try {
        const QString method = QStringLiteral("POST");
        const QString path = QStringLiteral("/organizations/register");
        answer = co_await m_api.publicWrite(method, path, body);
    } catch (const ApiFailure &failure) {
        const QString lower = failure.message().toLower();
        // A 409 about something other than the e-mail keeps the server's own message.
        if (failure.status() == 409
            && (lower.contains(QLatin1String("email")) || lower.contains(QLatin1String("already been registered"))))
            throw ApiFailure(kEmailTaken, 409);
        throw;
    }
    const Json session = fieldOf(answer, "session");
    const QString refreshToken = session.is_object() ? readValueText(fieldOf(session, "refresh_token")) : QString();
    if (refreshToken.isEmpty())
        throw ApiFailure(kNoSessionReturned, 0);
    co_await m_gateway.adoptSession(refreshToken);
    if (!self)
        co_return;
    co_await verify();
    // Reached only after verify() succeeds. A failure at an earlier step leaves the key for the
    // next attempt.
    if (self)
        m_clientOperationId.reset();
}

QCoro::Task<> SessionService::recoverPassword(QString email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    const QString trimmed = email.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        throw ApiFailure(kInvalidEmail, 0);
    co_await m_gateway.recoverPassword(trimmed);
}

// The order matters: the password is set first, then the session's token activates the membership,
// and only then is that session ended.
QCoro::Task<> SessionService::updatePassword(QString password)
{
    const QPointer<SessionService> self = this;
    const QString trimmed = password.trimmed();
    // The trimmed text is both measured and sent, so seven letters and a trailing space are
    // refused.
    if (!isLongEnoughPassword(trimmed))
        throw ApiFailure(kShortPassword, 0);
    co_await m_gateway.updatePassword(trimmed);
    const std::optional<QString> token = co_await m_gateway.accessToken();
    if (!token || token->isEmpty())
        throw ApiFailure(kInviteSessionUnavailable, 401);
    Json body = Json::object();
    body["accessToken"] = token->toStdString();
    const QString method = QStringLiteral("POST");
    const QString path = QStringLiteral("/organizations/members/activate");
    co_await m_api.publicWrite(method, path, body);
    if (!self)
        co_return;
    // Set-up mode is over either way: the root must leave the set-up page.
    m_passwordRecovery = false;
    // Announces the cleared set-up flag together with the empty profile; the user then signs in
    // with the new password.
    co_await endSession(true);
}

QCoro::Task<> SessionService::changePassword(QString currentPassword, QString newPassword)
{
    // Only the new password is trimmed; the current one goes to the gateway exactly as typed.
    const QString trimmed = newPassword.trimmed();
    if (!isLongEnoughPassword(trimmed))
        throw ApiFailure(kShortPassword, 0);
    co_await m_gateway.changePassword(currentPassword, trimmed);
}

void SessionService::dispose()
{
    if (m_disposed)
        return;
    // Set before the rest so that a verify() resuming later drops its answer and announce() stays
    // silent.
    m_disposed = true;
    disconnect(&m_gateway, nullptr, this, nullptr);
    m_api.close();
}
