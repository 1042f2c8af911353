/*
 * Runs a real server as a child process in a temporary folder and talks HTTPS to it from the
 * test's own thread. Construction does the whole chain: checks, optional database, port, `init`,
 * overrides, TLS setup, `serve`, then polling; a step that fails leaves its reason in m_failure
 * and ends the chain. The port and TLS configuration set there serve the later requests, which all
 * end in requestRaw(). Teardown stops the process before it drops the database.
 */
#include "server_harness.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

#include <csignal>
#include <sys/prctl.h>

namespace testing_support {

namespace {

QString environment(const char *name)
{
    return QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(name));
}

// A free port below the system's ephemeral range: a port from that range may
// be taken as the source port of some client connection between this probe
// and the server's bind, and the server never shares its port.
int freeLoopbackPort()
{
    // Candidates run from 20000 to 31999, just under 32768, where Linux's default ephemeral range
    // starts. The probe closes when it leaves scope, so the port is free again for the server.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const quint16 candidate = quint16(20000 + QRandomGenerator::global()->bounded(12000));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, candidate))
            return candidate;
    }
    // Port 0 lets the system choose, so this last resort may return an ephemeral port. A result of
    // 0 means that no port could be bound; start() turns it into a failure.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString randomHex(int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += QString::number(QRandomGenerator::global()->bounded(16), 16);
    return text;
}

// psql with the given address; the statement is ours (a generated name).
bool runPsql(const QString &url, const QString &statement, QString &error)
{
    QProcess psql;
    // The arguments go to psql as a list with no shell between, so the URL needs no quoting.
    psql.start(QStringLiteral("psql"), {url, QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                         QStringLiteral("-q"), QStringLiteral("-c"), statement});
    // waitForFinished() is also false when psql could not be started; the error text then ends
    // after the prefix, as there is no output to add.
    if (!psql.waitForFinished(60000) || psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0) {
        error = QStringLiteral("psql failed: ") + QString::fromUtf8(psql.readAllStandardError());
        return false;
    }
    return true;
}

QString withDatabase(const QString &url, const QString &database)
{
    QUrl address(url);
    address.setPath(QStringLiteral("/") + database);
    return address.toString();
}

} // namespace

QString JsonReply::message() const
{
    if (!body.is_object() || !body.contains("message"))
        return {};
    const Json &message = body["message"];
    if (message.is_string())
        return QString::fromStdString(message.get<std::string>());
    // A message that is not a string is shown as JSON text: 42 gives "42" and null gives "null".
    return QString::fromStdString(message.dump());
}

ServerHarness::ServerHarness(ServerBackend backend, ServerHarnessOptions options)
    : m_backend(backend)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    // A failed start does not throw; the object stays usable for failure() and serverLog(), and
    // callers check isReady().
    m_ready = start(std::move(options));
}

ServerHarness::~ServerHarness()
{
    // The process goes first, so that the server can shut down while its database still exists.
    // The temporary folder is removed after this body, when the members are destroyed.
    stop();
    m_network.reset();
    // The name is empty for SQLite and after a failed CREATE DATABASE, so only a database that
    // this object created is dropped.
    if (!m_databaseName.isEmpty())
        dropPostgresDatabase();
}

bool ServerHarness::postgresAvailable()
{
    // Both addresses are needed: the admin one creates and drops the database, the other is the
    // one handed to the server.
    return !environment("ORBALEND_TEST_POSTGRES_URL").isEmpty()
        && !environment("ORBALEND_TEST_POSTGRES_ADMIN_URL").isEmpty();
}

QString ServerHarness::serverBinary()
{
    return environment("ORBALEND_SERVER_BINARY");
}

QString ServerHarness::newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString ServerHarness::failure() const
{
    const QString log = serverLog();
    return m_failure + QStringLiteral("\n--- server log (end) ---\n") + log.right(4000);
}

QString ServerHarness::serverLog() const
{
    // The file is read afresh on each call and holds the output of the runs before and after
    // killAndRestart().
    QFile log(QDir(m_folder.path()).filePath(QStringLiteral("server.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QUrl ServerHarness::rootUrl() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_port));
}

QUrl ServerHarness::baseUrl() const
{
    return QUrl(rootUrl().toString() + QStringLiteral("/v1"));
}

QUrl ServerHarness::authUrl() const
{
    return QUrl(rootUrl().toString() + QStringLiteral("/auth/v1"));
}

QString ServerHarness::caCertificatePath() const
{
    return QDir(QDir(m_folder.path()).filePath(QStringLiteral("data/tls"))).filePath(QStringLiteral("ca.pem"));
}

DemoCredentials ServerHarness::demoUser(const QString &role) const
{
    // An unknown role gives empty credentials, not an error; signInAs() would then send an empty
    // email and password.
    for (const DemoCredentials &user : m_demoUsers) {
        if (user.role == role)
            return user;
    }
    return {};
}

bool ServerHarness::createPostgresDatabase()
{
    // The name goes into the SQL unquoted, so it must keep to lower-case letters, digits and
    // underscores, as the hex digits do.
    m_databaseName = QStringLiteral("orbalend_t_") + randomHex(16);
    if (!runPsql(environment("ORBALEND_TEST_POSTGRES_ADMIN_URL"),
                 QStringLiteral("CREATE DATABASE ") + m_databaseName, m_failure)) {
        m_databaseName.clear();
        return false;
    }
    return true;
}

void ServerHarness::dropPostgresDatabase()
{
    // Teardown has nobody to report to, so the error is discarded. FORCE ends sessions still
    // connected, which would otherwise make the DROP fail.
    QString ignored;
    runPsql(environment("ORBALEND_TEST_POSTGRES_ADMIN_URL"),
            QStringLiteral("DROP DATABASE IF EXISTS ") + m_databaseName + QStringLiteral(" WITH (FORCE)"), ignored);
    m_databaseName.clear();
}

bool ServerHarness::runInit(const QString &databaseUrl)
{
    // The port is given to `init` alone; `serve` later receives just the data folder. It therefore
    // has to be chosen before this call.
    QStringList arguments{QStringLiteral("init"), QStringLiteral("--data"),
                          QDir(m_folder.path()).filePath(QStringLiteral("data")), QStringLiteral("--host"),
                          QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QString::number(m_port)};
    if (!databaseUrl.isEmpty())
        arguments << QStringLiteral("--database") << databaseUrl;
    QProcess init;
    init.start(serverBinary(), arguments);
    if (!init.waitForFinished(120000) || init.exitStatus() != QProcess::NormalExit || init.exitCode() != 0) {
        m_failure = QStringLiteral("orbalend-server init failed: ") + QString::fromUtf8(init.readAllStandardError());
        return false;
    }
    m_initOutput = QString::fromUtf8(init.readAllStandardOutput());
    for (const QString &line : m_initOutput.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() == 3 && (parts[0] == u"manager" || parts[0] == u"analyst" || parts[0] == u"operator"))
            m_demoUsers.push_back({parts[0], parts[1], parts[2]});
    }
    return true;
}

bool ServerHarness::start(ServerHarnessOptions options)
{
    if (!m_folder.isValid()) {
        m_failure = QStringLiteral("no temporary folder");
        return false;
    }
    if (serverBinary().isEmpty() || !QFile::exists(serverBinary())) {
        m_failure = QStringLiteral("ORBALEND_SERVER_BINARY does not name the server program");
        return false;
    }
    QString databaseUrl;
    // The database must exist before `init`, which receives its address; with SQLite the address
    // stays empty and `--database` is left out.
    if (m_backend == ServerBackend::Postgres) {
        if (!postgresAvailable()) {
            m_failure = QStringLiteral("ORBALEND_TEST_POSTGRES_URL is not set");
            return false;
        }
        if (!createPostgresDatabase())
            return false;
        databaseUrl = withDatabase(environment("ORBALEND_TEST_POSTGRES_URL"), m_databaseName);
    }
    m_port = freeLoopbackPort();
    // runInit() records its own reason, so "no free port" is filled in only when m_failure is
    // still empty, which is the case when the port is 0 and `init` was not run.
    if (m_port == 0 || !runInit(databaseUrl))
        return m_failure.isEmpty() ? (m_failure = QStringLiteral("no free port"), false) : false;

    const QString data = QDir(m_folder.path()).filePath(QStringLiteral("data"));
    QFile key(QDir(data).filePath(QStringLiteral("publishable-key")));
    if (!key.open(QIODevice::ReadOnly)) {
        m_failure = QStringLiteral("init wrote no publishable key");
        return false;
    }
    // Trimming drops a line end, which must not reach the apikey header.
    m_publishableKey = key.readAll().trimmed();

    if (!options.configuration.empty()) {
        QFile configFile(QDir(data).filePath(QStringLiteral("server.json")));
        if (!configFile.open(QIODevice::ReadOnly)) {
            m_failure = QStringLiteral("init wrote no server.json");
            return false;
        }
        Json config = Json::parse(configFile.readAll().toStdString(), nullptr, false);
        // QFile refuses to open a file that is already open, so the read handle is closed before
        // the rewrite.
        configFile.close();
        // Overrides replace whole top-level keys and add new ones. A nested object is not merged:
        // its former members are lost unless the override repeats them.
        for (auto it = options.configuration.begin(); it != options.configuration.end(); ++it)
            config[it.key()] = it.value();
        if (!configFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_failure = QStringLiteral("cannot rewrite server.json");
            return false;
        }
        configFile.write(QByteArray::fromStdString(config.dump(2)));
        configFile.close();
    }

    // The CA is added to a copy of the default configuration, so the rest of the test process does
    // not trust it. Certificate checks stay on, and this has to follow `init` because the file is
    // looked up in the data folder.
    m_ssl = QSslConfiguration::defaultConfiguration();
    m_ssl.addCaCertificates(QSslCertificate::fromPath(caCertificatePath()));

    // Kept as a member so that killAndRestart() starts the server with the same arguments.
    m_serveArguments = QStringList{QStringLiteral("serve"), QStringLiteral("--data"), data};
    if (options.testFaults)
        m_serveArguments << QStringLiteral("--test-faults");
    return startServe();
}

bool ServerHarness::startServe()
{
    // Replacing the pointer destroys the former QProcess, so a restart must have ended that
    // process first. On Linux the death signal set below follows the thread that starts the child,
    // so that thread has to outlive the server.
    m_process = std::make_unique<QProcess>();
    // A test that crashes never runs its destructors: the server then stops
    // with it instead of living on.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // With merged channels stderr lands in this file too. Append keeps the log of the first run
    // across a restart.
    m_process->setStandardOutputFile(QDir(m_folder.path()).filePath(QStringLiteral("server.log")), QIODevice::Append);
    m_process->start(serverBinary(), m_serveArguments);
    // Started means only that the program was launched, not that it listens yet; the polling
    // afterwards settles that.
    if (!m_process->waitForStarted(10000)) {
        m_failure = QStringLiteral("orbalend-server serve did not start");
        return false;
    }
    return waitUntilAnswering();
}

bool ServerHarness::killAndRestart()
{
    // There is no process when start() failed before reaching startServe().
    if (!m_process)
        return false;
    m_process->kill();
    // The old process must be gone before the new one binds the same port and opens the same data.
    m_process->waitForFinished(10000);
    m_ready = startServe();
    return m_ready;
}

bool ServerHarness::waitUntilAnswering()
{
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        // Checked on every round so that a server which exits early, say on a bad configuration,
        // fails at once instead of after a minute.
        if (m_process->state() == QProcess::NotRunning) {
            m_failure = QStringLiteral("orbalend-server serve stopped at start");
            return false;
        }
        const JsonReply reply = request("GET", QStringLiteral("/v1/me"), std::nullopt, {}, 2000);
        // The request carries no token, so 401 shows that TLS, routing and the sign-in check all
        // respond. A refused connection gives status 0, and like any other status it leads to
        // another try.
        if (reply.status == 401)
            return true;
        QThread::msleep(100);
    }
    m_failure = QStringLiteral("orbalend-server did not answer within a minute");
    return false;
}

void ServerHarness::stop()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    // SIGTERM allows 15 seconds for an orderly end, then SIGKILL follows; the whole stop can block
    // for about 20 seconds.
    m_process->terminate();
    if (!m_process->waitForFinished(15000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

JsonReply ServerHarness::request(const QByteArray &method, const QString &path, const std::optional<Json> &body,
                                 const QList<std::pair<QByteArray, QByteArray>> &headers, int timeoutMs)
{
    QList<std::pair<QByteArray, QByteArray>> allHeaders = headers;
    // Header names ignore case. Without this check the default, appended last, would overwrite the
    // caller's Content-Type in requestRaw(), where setRawHeader() replaces an equal name.
    const bool named = std::any_of(headers.begin(), headers.end(),
                                   [](const auto &header) { return header.first.toLower() == "content-type"; });
    if (body && !named)
        allHeaders.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json; charset=utf-8"));
    return requestRaw(method, path, body ? QByteArray::fromStdString(body->dump()) : QByteArray(), allHeaders,
                      timeoutMs);
}

JsonReply ServerHarness::requestRaw(const QByteArray &method, const QString &path, const QByteArray &payload,
                                    const QList<std::pair<QByteArray, QByteArray>> &headers, int timeoutMs)
{
    const QUrl url = path.startsWith(u"https://") ? QUrl(path) : QUrl(rootUrl().toString() + path);
    QNetworkRequest request(url);
    request.setSslConfiguration(m_ssl);
    // Redirects are not followed, so a test sees the 3xx status and its headers.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // This timeout is what ends the event loop below when the server stays silent: the reply is
    // aborted, finishes, and yields status 0.
    request.setTransferTimeout(timeoutMs);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = m_network->sendCustomRequest(request, method, payload);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit the signal again, and the loop would wait
    // forever. While it runs, other events of the test's thread are handled too.
    if (!reply->isFinished())
        loop.exec();

    JsonReply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An HTTP error such as 404 has a status and leaves networkError empty; the text is set only
    // when no status arrived.
    if (result.status == 0)
        result.networkError = reply->errorString();
    result.raw = reply->readAll();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        result.headers.insert(name.toLower(), value);
    if (!result.raw.isEmpty()) {
        // Parsing without exceptions returns a discarded value for malformed text; body then stays
        // null while raw keeps the bytes.
        Json parsed = Json::parse(result.raw.toStdString(), nullptr, false);
        if (!parsed.is_discarded())
            result.body = std::move(parsed);
    }
    reply->deleteLater();
    return result;
}

JsonReply ServerHarness::api(const QByteArray &method, const QString &v1Path, const QString &accessToken,
                             const std::optional<Json> &body, const QString &idempotencyKey)
{
    // Content-Type is named even without a body, so request() adds no default here. An empty token
    // leaves out Authorization, which lets a test call as an anonymous client.
    QList<std::pair<QByteArray, QByteArray>> headers{
        {"X-Request-Id", newUuid().toLatin1()},
        {"Content-Type", body ? "application/json; charset=utf-8" : "application/json"},
    };
    if (!accessToken.isEmpty())
        headers.append(std::pair<QByteArray, QByteArray>("Authorization", "Bearer " + accessToken.toLatin1()));
    if (!idempotencyKey.isEmpty())
        headers.append(std::pair<QByteArray, QByteArray>("Idempotency-Key", idempotencyKey.toUtf8()));
    return request(method, QStringLiteral("/v1") + v1Path, body, headers);
}

JsonReply ServerHarness::signInReply(const QString &email, const QString &password)
{
    Json body = Json::object();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    return request("POST", QStringLiteral("/auth/v1/token?grant_type=password"), body,
                   {{"apikey", m_publishableKey}});
}

QString ServerHarness::signIn(const QString &email, const QString &password)
{
    const JsonReply reply = signInReply(email, password);
    // Any outcome other than 200 with a token collapses to ""; signInReply() shows the reason.
    if (reply.status != 200 || !reply.body.is_object() || !reply.body.contains("access_token"))
        return {};
    return QString::fromStdString(reply.body["access_token"].get<std::string>());
}

QString ServerHarness::signInAs(const QString &demoRole)
{
    const DemoCredentials user = demoUser(demoRole);
    return signIn(user.email, user.password);
}

Json ServerHarness::registrationBody(const QString &email, const QString &password, const QString &organizationName,
                                     const QString &operationId) const
{
    Json body = Json::object();
    body["managerName"] = "Gestora de Teste";
    body["managerEmail"] = email.toStdString();
    body["organizationName"] = organizationName.toStdString();
    // The slug is new on each call, so two bodies with the same operationId still differ. To
    // repeat a registration exactly, keep the returned object and send it again.
    body["slug"] = QString(QStringLiteral("org-") + randomHex(16)).toStdString();
    body["password"] = password.toStdString();
    body["clientOperationId"] = operationId.toStdString();
    return body;
}

Institution ServerHarness::registerInstitution(const QString &organizationName)
{
    Institution institution;
    institution.email = QStringLiteral("gestora.") + randomHex(10) + QStringLiteral("@exemplo.co.mz");
    institution.password = QStringLiteral("palavra-") + randomHex(12);
    const JsonReply reply = request("POST", QStringLiteral("/v1/organizations/register"),
                                    registrationBody(institution.email, institution.password, organizationName,
                                                     newUuid()),
                                    {{"Content-Type", "application/json; charset=utf-8"}});
    // Stored before the status check, so a refused registration still carries the server's answer,
    // along with the generated email and password.
    institution.answer = reply.body;
    if (reply.status != 201 || !reply.body.is_object()) {
        qWarning("registration refused (%d): %s", reply.status, reply.raw.constData());
        return institution;
    }
    const Json &session = reply.body["session"];
    institution.accessToken = QString::fromStdString(session.value("access_token", std::string()));
    institution.refreshToken = QString::fromStdString(session.value("refresh_token", std::string()));
    institution.organizationId = QString::fromStdString(reply.body["organization"].value("id", std::string()));
    institution.userId = QString::fromStdString(reply.body["user"].value("id", std::string()));
    return institution;
}

Json ServerHarness::outbox(const QString &email)
{
    QUrlQuery query;
    // Encoded beforehand because QUrlQuery leaves a plus sign alone, and servers commonly read
    // that as a space: "a+b" is sent as "a%2Bb".
    query.addQueryItem(QStringLiteral("email"), QString::fromLatin1(QUrl::toPercentEncoding(email)));
    const JsonReply reply = request("GET", QStringLiteral("/auth/v1/_outbox?") + query.toString(QUrl::FullyEncoded),
                                    std::nullopt, {{"apikey", m_publishableKey}});
    return reply.body;
}

JsonReply ServerHarness::programFault(const Json &rule)
{
    return request("POST", QStringLiteral("/_test/faults"), rule);
}

JsonReply ServerHarness::clearFaults()
{
    // The empty object is sent as "{}", which makes request() add the JSON Content-Type.
    return request("DELETE", QStringLiteral("/_test/faults"), Json::object());
}

} // namespace testing_support
