#pragma once

#include "core/domain/json.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

// A real orbalend-server for a test: `init` in a temporary folder on a free
// loopback port, then `serve --test-faults`, stopped (and its PostgreSQL
// database dropped) on destruction. The binary comes from the environment
// variable ORBALEND_SERVER_BINARY (set by CTest).
//
// With ServerBackend::Postgres the server runs on a fresh database of its own
// (CREATE DATABASE orbalend_t_<random>) in the cluster named by
// ORBALEND_TEST_POSTGRES_URL / ORBALEND_TEST_POSTGRES_ADMIN_URL (exported by
// scripts/test-postgres.sh), so tests never share state.
//
// Requests are synchronous (a local event loop per request): test code only.
namespace testing_support {

enum class ServerBackend { Sqlite, Postgres };

struct DemoCredentials
{
    QString role;      // "manager", "analyst", "operator"
    QString email;
    QString password;
};

struct JsonReply
{
    int status = 0;                        // 0 when no answer came (connection dropped, time-out)
    QString networkError;                  // "" when an answer came
    QByteArray raw;
    Json body;                             // null when the body is empty or no JSON
    QMap<QByteArray, QByteArray> headers;  // names lower-cased

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    // body["message"] as text ("" when absent).
    QString message() const;
};

// A new institution made through POST /v1/organizations/register.
struct Institution
{
    QString organizationId;
    QString userId;
    QString email;
    QString password;
    QString accessToken;
    QString refreshToken;
    Json answer;   // the whole registration answer
};

struct ServerHarnessOptions
{
    // Overrides of server.json before `serve` (e.g. {"registrationsPerHour": 1000}).
    Json configuration = Json::object();
    bool testFaults = true;
};

class ServerHarness
{
public:
    explicit ServerHarness(ServerBackend backend = ServerBackend::Sqlite, ServerHarnessOptions options = {});
    ~ServerHarness();
    ServerHarness(const ServerHarness &) = delete;
    ServerHarness &operator=(const ServerHarness &) = delete;

    static bool postgresAvailable();
    static QString serverBinary();

    bool isReady() const { return m_ready; }
    // Why the server is not ready, with the end of its log.
    QString failure() const;
    ServerBackend backend() const { return m_backend; }

    QUrl rootUrl() const;                 // https://127.0.0.1:<port>
    QUrl baseUrl() const;                 // …/v1
    QUrl authUrl() const;                 // …/auth/v1
    QByteArray publishableKey() const { return m_publishableKey; }
    QString caCertificatePath() const;
    QSslConfiguration sslConfiguration() const { return m_ssl; }
    QString dataFolder() const { return m_folder.path(); }
    QString serverLog() const;
    QString initOutput() const { return m_initOutput; }
    const std::vector<DemoCredentials> &demoUsers() const { return m_demoUsers; }
    DemoCredentials demoUser(const QString &role) const;

    // One request; `path` is relative to the root ("/v1/me") or absolute.
    JsonReply request(const QByteArray &method, const QString &path, const std::optional<Json> &body = std::nullopt,
                      const QList<std::pair<QByteArray, QByteArray>> &headers = {}, int timeoutMs = 30000);
    // The same with a body sent byte for byte (malformed JSON, huge bodies).
    JsonReply requestRaw(const QByteArray &method, const QString &path, const QByteArray &body,
                         const QList<std::pair<QByteArray, QByteArray>> &headers = {}, int timeoutMs = 30000);
    // A "/v1" request as the client sends it: bearer token, a new request
    // id, Content-Type, and for writes the given idempotency key (none when "").
    JsonReply api(const QByteArray &method, const QString &v1Path, const QString &accessToken,
                  const std::optional<Json> &body = std::nullopt, const QString &idempotencyKey = {});

    // The token endpoint's answer for a password sign-in.
    JsonReply signInReply(const QString &email, const QString &password);
    // The access token of a password sign-in ("" when refused).
    QString signIn(const QString &email, const QString &password);
    QString signInAs(const QString &demoRole);

    // Registers a new institution with a fresh manager; empty ids on failure.
    Institution registerInstitution(const QString &organizationName = QStringLiteral("Instituição de Teste"));
    Json registrationBody(const QString &email, const QString &password, const QString &organizationName,
                          const QString &operationId) const;

    // The test-only outbox read (all messages to `email`).
    Json outbox(const QString &email);
    // Fault injection: {"kind", "method"?, "path"?, "count"?, "delayMs"?}.
    JsonReply programFault(const Json &rule);
    JsonReply clearFaults();

    static QString newUuid();

    // Kills the server without warning (SIGKILL, as a power cut would stop
    // it) and starts it again on the same data and port; false when it does
    // not answer again.
    bool killAndRestart();

private:
    bool startServe();
    bool start(ServerHarnessOptions options);
    bool createPostgresDatabase();
    void dropPostgresDatabase();
    bool runInit(const QString &databaseUrl);
    bool waitUntilAnswering();
    void stop();

    ServerBackend m_backend;
    QTemporaryDir m_folder;
    QString m_failure;
    QString m_initOutput;
    bool m_ready = false;
    int m_port = 0;
    QString m_databaseName;
    QByteArray m_publishableKey;
    QSslConfiguration m_ssl;
    std::vector<DemoCredentials> m_demoUsers;
    std::unique_ptr<QProcess> m_process;
    QStringList m_serveArguments;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace testing_support

Q_DECLARE_METATYPE(testing_support::ServerBackend)
