#pragma once

#include "app/config/app_config.h"

#include <QCoroTask>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppSession;
class AuthClient;
class Clock;
class DeviceOperationalStore;
class DeviceSecretStore;
class HttpTransport;
class KeyValueStore;
class ReliableRepository;
class SecureAuthStorage;
class SecurePkceStorage;
class SessionService;
class SupabaseAuthGateway;

// What start-up is given from outside the application core.
struct ConnectOptions
{
    AppConfig config;
    // The address the application was opened with (a password set-up link).
    std::optional<QUrl> launchAddress;
    // Opens the device's secure store: the keyring, or memory when there is none.
    std::function<QCoro::Task<DeviceSecretStore *>()> openSecretStore;
    // The local preferences store (read copies, pending writes). Not owned.
    KeyValueStore *preferences = nullptr;
    // Not owned.
    const Clock *clock = nullptr;
    // How long a password set-up waits for the link's session.
    std::chrono::milliseconds callbackSessionWait = std::chrono::seconds(12);
};

// Everything start-up builds, owned in the order it was built and taken down
// in reverse: the secure storages, the authentication client and gateway, the
// REST client, the session service and the application session.
class AppConnection
{
public:
    AppConnection();
    ~AppConnection();
    AppConnection(const AppConnection &) = delete;
    AppConnection &operator=(const AppConnection &) = delete;

    AppSession &session() const { return *m_appSession; }
    SessionService &sessionService() const { return *m_sessionService; }
    ReliableRepository &api() const { return *m_api; }
    // Whether a signed-in session will be there at the next start (false when
    // the device offers no secure store and the session lives in memory).
    bool sessionOutlivesRun() const { return m_sessionOutlivesRun; }

private:
    friend QCoro::Task<std::unique_ptr<AppConnection>> connectSteps(ConnectOptions options);

    bool m_sessionOutlivesRun = false;
    std::unique_ptr<SecureAuthStorage> m_sessionStorage;
    std::unique_ptr<SecurePkceStorage> m_pkceStorage;
    std::unique_ptr<AuthClient> m_authClient;
    std::unique_ptr<SupabaseAuthGateway> m_gateway;
    std::unique_ptr<DeviceOperationalStore> m_operationalStore;
    std::unique_ptr<HttpTransport> m_transport;
    std::unique_ptr<ReliableRepository> m_api;
    std::unique_ptr<SessionService> m_sessionService;
    std::unique_ptr<AppSession> m_appSession;
};

namespace composition {

// Builds the application core in its fixed order and delivers the session:
// configuration check (a problem fails with a StateError carrying its words,
// before anything is built), set-up link test, secure storages, the
// authentication client, the gateway, the REST client, the session service,
// the restore of a stored session (skipped after a set-up link, whose own
// session has replaced any stored one), and the application session. An
// unreachable server never fails it.
QCoro::Task<std::unique_ptr<AppConnection>> connect(ConnectOptions options);

// A connector whose connection starts now, ahead of the window: its first call
// hands that connection over, later calls (a retry) start new ones. The steps
// up to the keyring's answer need no fonts and no window, so they run while
// the rest of start-up does.
std::function<QCoro::Task<std::unique_ptr<AppConnection>>()> connectStartedNow(ConnectOptions options);

} // namespace composition
