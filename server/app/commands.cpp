/*
 * Runs the server program's commands: creating a server folder, serving from it, and printing its
 * stored e-mails. runCommandLine() picks the command, which parses its own arguments and returns
 * the exit status: 0 for success, 1 for a failed operation, 2 for a command line that was not
 * understood. What init writes to the folder is what serve and outbox later load through
 * ServerConfig. Exceptions from the work itself are caught in each command and printed as one
 * error line.
 */
#include "server/app/commands.h"

#include "server/api/fault_injector.h"
#include "server/api/operation_store.h"
#include "server/api/test_clock.h"
#include "server/app/command_line.h"
#include "server/app/demo_institution.h"
#include "server/app/server_assembly.h"
#include "server/auth/access_token.h"
#include "server/auth/auth_store.h"
#include "server/auth/opaque_token.h"
#include "server/http/http_server.h"
#include "server/http/router.h"
#include "server/ledger/overdue_notices.h"
#include "server/tls/certificate_authority.h"
#include "server/tls/local_certificates.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace server {

namespace {

// Shared by help, which prints it on standard output, and by usage(), which prints it on standard
// error.
const QString kUsage = u"usage: orbalend-server init --data DIR [--host H] [--port P] [--database URL]\n"
                       "       orbalend-server serve --data DIR\n"
                       "       orbalend-server outbox --data DIR\n"
                       "       orbalend-server help\n"
                       "\n"
                       "  init    creates the server folder DIR: configuration, certificates, signing secret,\n"
                       "          database and a demonstration institution (its passwords are printed once)\n"
                       "  serve   serves HTTPS on the address of DIR/server.json until stopped\n"
                       "  outbox  prints the e-mails the server has written (invitations, recoveries)\n"_qs;

void printError(const QString &text)
{
    // The text goes in as an argument, not as the format, so a percent sign in a path or message
    // prints as it is.
    std::fprintf(stderr, "orbalend-server: %s\n", text.toLocal8Bit().constData());
}

void printOut(const QString &text)
{
    // Flushed at once because standard output is buffered when it goes to a pipe or file, and
    // serve keeps running after its "listening" line.
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Asked for: the usage on standard output, and success.
int help()
{
    printOut(kUsage);
    return 0;
}

// The process may need a descriptor per connection: take all the system allows.
int raiseOpenFileLimit()
{
    rlimit limit{};
    // 1024 is the assumed limit when the system does not answer.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    // A process may raise its soft limit up to the hard one without privileges. The limit is read
    // again afterwards, so a refused change yields the value really in force.
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    // The cap also keeps an unlimited value, which is a huge number, from overflowing the int.
    return limit.rlim_cur > rlim_t(1'000'000) ? 1'000'000 : int(limit.rlim_cur);
}

// Translates the stored configuration into listener options. The connection maximum is bounded by
// the descriptor limit: with 1024 descriptors and a higher configured maximum it becomes 960. With
// 70 the subtraction leaves 6, and the floor lifts that to 16.
HttpServerOptions httpOptionsOf(const ServerConfig &config, int openFileLimit)
{
    HttpServerOptions options;
    options.certificateFile = QFile::encodeName(config.serverCertificateFile()).toStdString();
    options.privateKeyFile = QFile::encodeName(config.serverKeyFile()).toStdString();
    options.ioThreads = config.ioThreads;
    options.handlerThreads = config.handlerThreads;
    const bool onSqlite = config.databaseUrl.isEmpty();
    // A negative setting means "choose by database": 32 threads on SQLite, 0 otherwise. An
    // explicit 0 is kept as 0 on either database.
    options.writeHandlerThreads = config.writeHandlerThreads >= 0 ? config.writeHandlerThreads : (onSqlite ? 32 : 0);
    // Room left for the database, the log and the listener.
    options.maxConnections = std::max(16, std::min(config.maxConnections, openFileLimit - 64));
    options.maxConnectionsPerAddress = config.maxConnectionsPerAddress;
    options.handshakeTimeout = std::chrono::milliseconds(config.handshakeTimeoutMs);
    options.headTimeout = std::chrono::milliseconds(config.headTimeoutMs);
    options.bodyTimeout = std::chrono::milliseconds(config.bodyTimeoutMs);
    options.idleTimeout = std::chrono::milliseconds(config.idleTimeoutMs);
    return options;
}

// An empty problem prints the usage alone, as when the program is started without a command.
int usage(const QString &problem)
{
    if (!problem.isEmpty())
        printError(problem);
    std::fputs(kUsage.toUtf8().constData(), stderr);
    return 2;
}

// Text for a CMake double-quoted argument.
QString cmakeQuoted(const QString &text)
{
    QString quoted = text;
    // Backslashes are doubled first. Done later, that step would also double the ones added before
    // quotes and dollar signs: a"b has to become a\"b, not a\\"b.
    quoted.replace(u"\\"_qs, u"\\\\"_qs).replace(u"\""_qs, u"\\\""_qs).replace(u"$"_qs, u"\\$"_qs);
    quoted.replace(u";"_qs, u"\\;"_qs);
    return u"\""_qs + quoted + u"\""_qs;
}

QString clientCMake(const ServerConfig &config, const QByteArray &publishableKey)
{
    // Gives lines such as set(API_BASE_URL "..." CACHE STRING "" FORCE). FORCE replaces a value
    // already in the build's cache, so loading the file again after a new init takes effect.
    const auto line = [](const char16_t *name, const QString &value, const char16_t *type) -> QString {
        return u"set("_qs + QString::fromUtf16(name) + u' ' + cmakeQuoted(value) + u" CACHE "_qs
            + QString::fromUtf16(type) + u" \"\" FORCE)\n"_qs;
    };
    return u"# Written by orbalend-server init: the client's build values for this server.\n"
           "# Use with: cmake -C client.cmake …\n"_qs
        + line(u"API_BASE_URL", config.publicUrl() + u"/v1"_qs, u"STRING")
        + line(u"SUPABASE_URL", config.publicUrl(), u"STRING")
        + line(u"SUPABASE_PUBLISHABLE_KEY", QString::fromLatin1(publishableKey), u"STRING")
        + line(u"PASSWORD_RECOVERY_URL", QString(), u"STRING")
        + line(u"EXTRA_CA_CERTIFICATE", config.caCertificateFile(), u"FILEPATH");
}

// Expects a checked configuration and reports failure by exception, which runInit() turns into
// exit status 1. Nothing is rolled back here: files written before a failing step stay in the
// folder.
int initFolder(const ServerConfig &config)
{
    QDir().mkpath(config.folder);
    // Comes before any file is written, so the secret and keys never lie in a folder that others
    // can enter. It is set explicitly because mkpath() leaves the permissions of an existing
    // folder alone.
    if (::chmod(QFile::encodeName(config.folder).constData(), S_IRWXU) != 0)
        throw std::runtime_error("Cannot restrict the permissions of " + config.folder.toStdString());
    QDir().mkpath(config.tlsFolder());
    config.save();

    const QByteArray secret = auth::newSigningSecret();
    writePrivateFile(config.secretFile(), secret + '\n');
    // Made from the secret just written, so the two files belong together and have to be replaced
    // together.
    const QByteArray publishableKey = auth::makePublishableKey(secret, QDateTime::currentSecsSinceEpoch());
    writePrivateFile(config.publishableKeyFile(), publishableKey + '\n');

    tls::createLocalCertificates(config.tlsFolder(), config.host);

    const std::unique_ptr<Database> database = openDatabase(config);
    const auth::SystemAuthClock clock;
    const auth::AuthStore store(authSettingsOf(config, false), clock);
    // One write transaction covers the whole institution. The returned users carry their passwords
    // in plain text for the report below.
    const std::vector<DemoUser> users = database->write(
        [&](Transaction &tx) { return createDemoInstitution(tx, store); });

    // The client's build file holds the publishable key, not the signing secret.
    QFile cmake(config.clientCMakeFile());
    if (!cmake.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || cmake.write(clientCMake(config, publishableKey).toUtf8()) < 0)
        throw std::runtime_error("Cannot write " + config.clientCMakeFile().toStdString());
    cmake.close();

    // Printed as the last step, so passwords are shown only for a folder whose files and database
    // were completed.
    QString report = u"Server folder: "_qs + config.folder + u"\nAddress: "_qs + config.publicUrl()
        + u"/v1\nDemo users (the passwords are shown only this once):\n"_qs;
    for (const DemoUser &user : users)
        report += user.role + u' ' + user.email + u' ' + user.password + u'\n';
    printOut(report);
    return 0;
}

} // namespace

// Checks all arguments before initFolder() touches the disk, so a mistyped option leaves no
// half-made folder behind.
int runInit(const QStringList &arguments)
{
    const ParsedOptions options = parseOptions(arguments, {u"--data"_qs, u"--host"_qs, u"--port"_qs, u"--database"_qs},
                                               {});
    if (!options.error.isEmpty())
        return usage(options.error);
    if (!options.value(u"--data"_qs))
        return usage(u"--data DIR is required"_qs);
    ServerConfig config;
    // Made absolute because the folder's path also ends up in the report and in the files' paths,
    // which must not depend on the current directory.
    config.folder = QDir(*options.value(u"--data"_qs)).absolutePath();
    config.host = options.value(u"--host"_qs).value_or(config.host);
    // Without --port the configuration's own default stays. "80a" fails the conversion and "0" the
    // range check; both end with the usage.
    if (const auto port = options.value(u"--port"_qs)) {
        bool ok = false;
        config.port = port->toInt(&ok);
        if (!ok || config.port < 1 || config.port > 65535)
            return usage(u"--port must be a number from 1 to 65535"_qs);
    }
    config.databaseUrl = options.value(u"--database"_qs).value_or(QString());
    config.siteUrl = kDefaultAppLinkAddress;
    config.appLinkAddress = kDefaultAppLinkAddress;
    config.redirectAllowList = {kDefaultAppLinkAddress};
    if (!tls::isCertifiableHost(config.host))
        return usage(u"--host must be a host name or an IP address"_qs);
    // The configuration file marks a folder as initialised. Going on would replace the signing
    // secret and certificates of an existing server.
    if (QFileInfo::exists(config.configFile())) {
        printError(u"the folder "_qs + config.folder + u" is already initialised; nothing was changed"_qs);
        return 1;
    }
    try {
        // The parsed location is dropped; the call is made for its exception, so that a malformed
        // address ends the command before the folder is created.
        if (!config.databaseUrl.isEmpty())
            DatabaseLocation::fromPostgresUrl(config.databaseUrl);
        return initFolder(config);
    } catch (const std::exception &failure) {
        printError(QString::fromUtf8(failure.what()));
        return 1;
    }
}

// Local objects are declared in order of dependence: the context refers to the database, store and
// faults, the routes to the context, the server to the router. They are destroyed in reverse, so
// keep the order when adding one.
int runServe(const QStringList &arguments)
{
    const ParsedOptions options = parseOptions(arguments, {u"--data"_qs}, {u"--test-faults"_qs});
    if (!options.error.isEmpty())
        return usage(options.error);
    if (!options.value(u"--data"_qs))
        return usage(u"--data DIR is required"_qs);
    const bool testFaults = options.flags.contains(u"--test-faults"_qs);

    // Signals are waited for by one thread of ours; every other thread
    // (the listener's workers included) inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Has to come before anything below can start a thread. A thread with these signals unblocked
    // could receive one, and its default action would end the process without server.stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        const ServerConfig config = ServerConfig::load(*options.value(u"--data"_qs));
        const std::unique_ptr<Database> database = openDatabase(config);
        // Done before the listener exists, so no request of this run can have a pending operation
        // that it would remove.
        database->write([](Transaction &tx) { OperationStore::removeStalePending(tx); });
        const auth::SystemAuthClock clock;
        const auth::AuthStore store(authSettingsOf(config, testFaults), clock);
        FaultInjector faults;
        // Without --test-faults the injector's pointer is null and the test clock is not attached,
        // although both objects exist.
        ApiContext context{*database, store, testFaults ? &faults : nullptr, config.appLinkAddress,
                           config.registrationsPerHour};
        TestClock testClock;
        if (testFaults)
            context.clock = &testClock;
        const auth::AuthServices authServices = authServicesOf(context);
        Router router;
        registerAllRoutes(router, context, authServices);

        // The limit is raised first because the connection maximum is computed from the result.
        HttpServerOptions serverOptions = httpOptionsOf(config, raiseOpenFileLimit());
        // Set before the server is built, since the options are handed over in its constructor.
        if (testFaults)
            serverOptions.outer = faults.middleware();
        HttpServer server(router, serverOptions);
        // Loans that fall behind on a day without ledger writes.
        const OverdueSweep overdueSweep(*database, std::chrono::hours(1));
        // Certificate and address problems are both reported before the signal thread starts, so
        // these early returns have no thread to join.
        if (!server.isValid()) {
            printError(u"cannot load the server certificate or key from "_qs + config.tlsFolder());
            return 1;
        }
        if (!server.bind(config.host.toStdString(), config.port)) {
            printError(u"cannot listen on "_qs + config.publicUrl() + u": "_qs
                       + QString::fromStdString(server.bindError()));
            return 1;
        }
        // The waiter uses the server by reference, so it has to be joined before this function
        // leaves the block.
        std::thread signalWaiter([&server, stopSignals] {
            int received = 0;
            // Takes a blocked signal off the pending set instead of running a handler, so
            // server.stop() is called from ordinary thread context.
            sigwait(&stopSignals, &received);
            server.stop();
        });
        // Printed only after bind() succeeded, so a script waiting for this line knows the address
        // was obtained.
        printOut(u"orbalend-server listening on "_qs + config.publicUrl()
                 + (testFaults ? u" (test faults enabled)\n"_qs : u"\n"_qs));
        // Blocks until the listener ends, either by the waiter's stop() or for a reason of its
        // own.
        const bool served = server.run();
        // Wake the waiter when the listener stopped for another reason.
        pthread_kill(signalWaiter.native_handle(), SIGTERM);
        // When no signal had come, the SIGTERM above ends sigwait(); without it this join would
        // wait forever. The extra stop() then reaches a listener that has already ended.
        signalWaiter.join();
        return served ? 0 : 1;
    } catch (const std::exception &failure) {
        printError(QString::fromUtf8(failure.what()));
        return 1;
    }
}

int runOutbox(const QStringList &arguments)
{
    const ParsedOptions options = parseOptions(arguments, {u"--data"_qs}, {});
    if (!options.error.isEmpty())
        return usage(options.error);
    if (!options.value(u"--data"_qs))
        return usage(u"--data DIR is required"_qs);
    try {
        const ServerConfig config = ServerConfig::load(*options.value(u"--data"_qs));
        const std::unique_ptr<Database> database = openDatabase(config);
        const auth::SystemAuthClock clock;
        const auth::AuthStore store(authSettingsOf(config, false), clock);
        // The messages are collected inside the read transaction and formatted after it, so the
        // database is not held while text is built and printed.
        const std::vector<auth::OutboxMessage> messages = database->read(
            [&](Transaction &tx) { return store.outbox.all(tx); });
        QString text;
        for (const auth::OutboxMessage &message : messages) {
            // Times are printed in UTC with milliseconds, and a blank line parts the headers from
            // the body.
            text += u"----- "_qs + message.createdAt.toUTC().toString(Qt::ISODateWithMs) + u' ' + message.kind
                + u"\nTo: "_qs + message.recipient + u"\nFrom: "_qs + message.senderName + u"\nSubject: "_qs
                + message.subject + u"\n\n"_qs + message.body + u"\n\n"_qs;
        }
        if (messages.empty())
            text = u"The outbox is empty.\n"_qs;
        printOut(text);
        return 0;
    } catch (const std::exception &failure) {
        printError(QString::fromUtf8(failure.what()));
        return 1;
    }
}

// Expects the arguments without the program's name: the first is the command, the rest go to it
// untouched. Asking for help succeeds with 0, while giving no command or an unknown one returns 2.
int runCommandLine(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return usage(QString());
    const QString command = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (command == u"help" || command == u"--help" || command == u"-h")
        return help();
    if (command == u"init")
        return runInit(rest);
    if (command == u"serve")
        return runServe(rest);
    if (command == u"outbox")
        return runOutbox(rest);
    return usage(u"unknown command "_qs + command);
}

} // namespace server
