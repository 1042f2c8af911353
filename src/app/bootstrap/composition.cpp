/*
 * Builds the chain of objects behind a signed-in session: secret storage, authentication client,
 * gateway, transport, repository, session service and application session. Each step uses the ones
 * before it, so the order of construction is fixed, and AppConnection owns the results. The work
 * is a coroutine that waits for the secret store, the client's initialization and the session
 * restore. It can be started at once and collected later through connectStartedNow.
 */
#include "app/bootstrap/composition.h"

#include "core/api/device_operational_store.h"
#include "core/api/http_transport.h"
#include "core/api/reliable_repository.h"
#include "core/api/tls_configuration.h"
#include "core/domain/errors.h"
#include "features/auth/application/session_service.h"
#include "features/auth/application/session_view_model.h"
#include "features/auth/infrastructure/auth_client.h"
#include "features/auth/infrastructure/secure_auth_storage.h"
#include "features/auth/infrastructure/secure_store.h"
#include "features/auth/infrastructure/supabase_auth_gateway.h"

#include <QUuid>

AppConnection::AppConnection() = default;

// The pointers are tested because connectSteps fills them one by one: an exception halfway
// destroys a connection in which the later ones are still null. Disposing the application session
// takes the place of disposing the service directly.
AppConnection::~AppConnection()
{
    // Stop everything that could still call back before anything goes away.
    if (m_appSession)
        m_appSession->dispose();
    else if (m_sessionService)
        m_sessionService->dispose();
    if (m_api)
        m_api->close();
    if (m_authClient)
        m_authClient->close();
}

QCoro::Task<std::unique_ptr<AppConnection>> connectSteps(ConnectOptions options)
{
    if (const std::optional<QString> problem = options.config.validate())
        throw StateError(*problem);
    // The reference stays valid across the waits below because options is a by-value parameter,
    // kept in the coroutine's frame.
    const AppConfig &config = options.config;
    const bool launchedForPasswordSetup =
        options.launchAddress && SupabaseAuthGateway::isPasswordSetupUri(*options.launchAddress);

    auto connection = std::make_unique<AppConnection>();
    DeviceSecretStore *secrets = co_await options.openSecretStore();
    connection->m_sessionOutlivesRun = secrets->persistsAcrossRuns();
    connection->m_sessionStorage = std::make_unique<SecureAuthStorage>(*secrets, config.scope());
    connection->m_pkceStorage = std::make_unique<SecurePkceStorage>(*secrets, config.scope());

    // The system store is read at the first request, not here (see TlsSettings).
    const TlsSettings tls = TlsSettings::trusting(config.extraCaCertificate);
    AuthClientOptions clientOptions;
    clientOptions.url = QUrl(config.supabaseUrl);
    clientOptions.apiKey = config.supabaseAnonKey;
    clientOptions.tls = tls;
    connection->m_authClient = std::make_unique<AuthClient>(clientOptions, *connection->m_sessionStorage,
                                                            *connection->m_pkceStorage, *options.clock);
    // Only a password setup address reaches the client; any other launch address is dropped here.
    const std::optional<QUrl> setupLink = launchedForPasswordSetup ? options.launchAddress : std::nullopt;
    co_await connection->m_authClient->initialize(setupLink);

    SupabaseAuthGatewayOptions gatewayOptions;
    gatewayOptions.recoveryRedirect = config.effectivePasswordRecoveryUrl();
    gatewayOptions.launchedForPasswordSetup = launchedForPasswordSetup;
    gatewayOptions.callbackSessionWait = options.callbackSessionWait;
    connection->m_gateway = std::make_unique<SupabaseAuthGateway>(
        *connection->m_authClient, *connection->m_sessionStorage, gatewayOptions);

    HttpTransportOptions transportOptions;
    transportOptions.tls = tls;
    connection->m_transport = std::make_unique<HttpTransport>(config.apiBaseUrl, *connection->m_gateway, transportOptions);
    connection->m_operationalStore = std::make_unique<DeviceOperationalStore>(*options.preferences);
    // The lambda below holds this raw pointer, which is good as long as the connection keeps its
    // gateway. It asks for the user at each call, so a change of account is noticed.
    SupabaseAuthGateway *gateway = connection->m_gateway.get();
    connection->m_api = std::make_unique<ReliableRepository>(
        [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); }, config.scope(), *connection->m_transport,
        *connection->m_operationalStore, [gateway] { return gateway->currentUserId(); }, *options.clock);
    connection->m_api->pruneStoredCopies();

    connection->m_sessionService =
        std::make_unique<SessionService>(*connection->m_gateway, *connection->m_api);
    // A password setup launch skips the restore, so the connection is returned without trying to
    // bring back the stored session.
    if (!launchedForPasswordSetup)
        co_await connection->m_sessionService->restore();
    connection->m_appSession = std::make_unique<AppSession>(*connection->m_sessionService);
    co_return connection;
}

namespace composition {

QCoro::Task<std::unique_ptr<AppConnection>> connect(ConnectOptions options)
{
    return connectSteps(std::move(options));
}

std::function<QCoro::Task<std::unique_ptr<AppConnection>>()> connectStartedNow(ConnectOptions options)
{
    using Connection = QCoro::Task<std::unique_ptr<AppConnection>>;
    // Tasks start as they are made and cannot be copied; the function can.
    auto started = std::make_shared<std::optional<Connection>>(connect(options));
    // The options are moved only now, after the first connect has taken its copy. The shared
    // pointer makes all copies of this function refer to the same started task.
    return [options = std::move(options), started]() -> Connection {
        if (!*started)
            return connect(options);
        Connection first = std::move(**started);
        // Emptying the slot ensures that the started task is handed out once. The first call gets
        // it, and a second call, such as a retry after a failure, finds the slot empty and
        // connects afresh.
        started->reset();
        return first;
    };
}

} // namespace composition
