/*
 * Runs the server program as a child process and judges it by its exit code, its two output
 * streams and the files it leaves. init works in a temporary folder whose secrets, permissions,
 * demo users and client settings are then examined, and wrong usage and help are tried as single
 * calls. Two tests start a whole server through ServerHarness, one for the test routes and one for
 * the mails that the outbox command prints. The last test calls parseOptions() directly, without a
 * process.
 */
#include "server/app/command_line.h"
#include "support/server_harness.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace testing_support;

// The orbalend-server program as an operator runs it: init, serve, outbox.
class CommandLineTest : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        // Stays -1 when the program could not be started or did not end in time; run() sets -2
        // after a crash. Neither matches a code the tests expect.
        int exitCode = -1;
        QString out;
        QString err;
    };

    static Run run(const QStringList &arguments)
    {
        QProcess process;
        process.start(ServerHarness::serverBinary(), arguments);
        Run result;
        // Waits up to two minutes. On a timeout the result goes back with empty texts, and the
        // QProcess destructor kills the child, so a hanging program shows up as a wrong exit code.
        if (!process.waitForFinished(120000))
            return result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    static QFile::Permissions ownerOnly() { return QFile::ReadOwner | QFile::WriteOwner; }

    // A file that cannot be opened reads as empty, so callers notice it through the size or the
    // content they expect.
    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initWritesTheServerFolder()
    {
        QTemporaryDir parent;
        // Only the parent exists at this point; init has to create the folder itself. The parent
        // is removed with all its content when the test ends.
        const QString folder = parent.filePath(QStringLiteral("servidor"));
        const Run init = run({QStringLiteral("init"), QStringLiteral("--data"), folder, QStringLiteral("--host"),
                              QStringLiteral("192.168.10.5"), QStringLiteral("--port"), QStringLiteral("9443")});
        QVERIFY2(init.exitCode == 0, qPrintable(init.err));

        // Group read, others' read and others' execute must all be clear after the mask; the
        // owner's bits do not enter the comparison.
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions());
        const QDir dir(folder);
        for (const char *secret : {"signing-secret", "server.json", "tls/ca-key.pem", "tls/server-key.pem"}) {
            const QFileInfo file(dir.filePath(QLatin1String(secret)));
            QVERIFY2(file.exists(), secret);
            // Qt reports the current user's rights as ReadUser and WriteUser besides the owner's
            // bits, so both pairs are allowed. Whatever bit remains, such as group read or owner
            // execute, fails the check.
            QVERIFY2((file.permissions() & ~(ownerOnly() | QFile::ReadUser | QFile::WriteUser)) == QFile::Permissions(),
                     secret);
        }
        // Trimmed, so that a trailing line break neither counts towards the 64 characters nor
        // spoils the search in the output below.
        const QByteArray secret = contentOf(dir.filePath(QStringLiteral("signing-secret"))).trimmed();
        QVERIFY(secret.size() >= 64);
        QVERIFY(!init.out.contains(QString::fromLatin1(secret)));

        // Three demo users, each with its own password, printed once.
        static const QRegularExpression userLine(QStringLiteral("^(manager|analyst|operator) (\\S+@\\S+) (\\S{16,})$"),
                                                 QRegularExpression::MultilineOption);
        QStringList roles;
        QSet<QString> passwords;
        for (auto it = userLine.globalMatch(init.out); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            roles << match.captured(1);
            passwords.insert(match.captured(3));
        }
        // The list keeps order and repeats, so a role printed twice fails here. The set drops
        // equal passwords, so a size of 3 means that all of them differ.
        QCOMPARE(roles, (QStringList{QStringLiteral("manager"), QStringLiteral("analyst"), QStringLiteral("operator")}));
        QCOMPARE(passwords.size(), 3);

        const QString key = QString::fromLatin1(contentOf(dir.filePath(QStringLiteral("publishable-key"))).trimmed());
        const QStringList parts = key.split(u'.');
        QCOMPARE(parts.size(), 3);
        // The key is a JWT of three parts joined by dots; the middle one is the payload, in
        // base64url without padding. Parsing runs with exceptions off, so broken JSON gives a
        // discarded value instead of a throw.
        const Json payload = Json::parse(QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding
                                                                                          | QByteArray::OmitTrailingEquals)
                                             .toStdString(),
                                         nullptr, false);
        QCOMPARE(payload["role"], Json("anon"));

        const QString cmake = QString::fromUtf8(contentOf(dir.filePath(QStringLiteral("client.cmake"))));
        const QString ca = dir.filePath(QStringLiteral("tls/ca.pem"));
        QVERIFY(QFileInfo::exists(ca));
        // The host and port given to init must appear in both addresses, the first with /v1 behind
        // them. The key and the CA path must be the ones found in this same folder.
        for (const QString &line : QStringList{
                 QStringLiteral("set(API_BASE_URL \"https://192.168.10.5:9443/v1\" CACHE STRING \"\" FORCE)"),
                 QStringLiteral("set(SUPABASE_URL \"https://192.168.10.5:9443\" CACHE STRING \"\" FORCE)"),
                 QStringLiteral("set(SUPABASE_PUBLISHABLE_KEY \"") + key + QStringLiteral("\" CACHE STRING \"\" FORCE)"),
                 QStringLiteral("set(PASSWORD_RECOVERY_URL \"\" CACHE STRING \"\" FORCE)"),
                 QStringLiteral("set(EXTRA_CA_CERTIFICATE \"") + ca + QStringLiteral("\" CACHE FILEPATH \"\" FORCE)"),
             }) {
            QVERIFY2(cmake.contains(line), qPrintable(line));
        }

        // A second init changes nothing.
        const Run again = run({QStringLiteral("init"), QStringLiteral("--data"), folder});
        QCOMPARE(again.exitCode, 1);
        QVERIFY(!again.err.isEmpty());
        // Compared with the secret read before the second run, so a refusal that had already
        // rewritten the file would be noticed.
        QCOMPARE(contentOf(dir.filePath(QStringLiteral("signing-secret"))).trimmed(), secret);
    }

    void refusesWrongUsage_data()
    {
        // Code 2 is expected where the arguments themselves are wrong, and 1 where they are well
        // formed but the command cannot be carried out, as with a missing folder or a mysql
        // address.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("nothing") << QStringList{} << 2;
        QTest::newRow("unknown command") << QStringList{QStringLiteral("start")} << 2;
        QTest::newRow("init without folder") << QStringList{QStringLiteral("init")} << 2;
        QTest::newRow("port no number") << QStringList{QStringLiteral("init"), QStringLiteral("--data"),
                                                      QStringLiteral("/tmp/x"), QStringLiteral("--port"),
                                                      QStringLiteral("https")} << 2;
        // Ports end at 65535.
        QTest::newRow("port out of range") << QStringList{QStringLiteral("init"), QStringLiteral("--data"),
                                                         QStringLiteral("/tmp/x"), QStringLiteral("--port"),
                                                         QStringLiteral("70000")} << 2;
        QTest::newRow("host no host") << QStringList{QStringLiteral("init"), QStringLiteral("--data"),
                                                    QStringLiteral("/tmp/x"), QStringLiteral("--host"),
                                                    QStringLiteral("a b")} << 2;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("serve"), QStringLiteral("--data"),
                                                      QStringLiteral("/tmp/x"), QStringLiteral("--faults")} << 2;
        QTest::newRow("option without value") << QStringList{QStringLiteral("serve"), QStringLiteral("--data")} << 2;
        QTest::newRow("serve an empty folder") << QStringList{QStringLiteral("serve"), QStringLiteral("--data"),
                                                             QStringLiteral("/nonexistent/orbalend")} << 1;
        // This row has a folder name of its own, so that the test can look there afterwards for
        // files that init should not have written.
        QTest::newRow("database no address") << QStringList{QStringLiteral("init"), QStringLiteral("--data"),
                                                           QStringLiteral("/tmp/orbalend-never"),
                                                           QStringLiteral("--database"), QStringLiteral("mysql://x/y")}
                                            << 1;
    }
    void refusesWrongUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY(!result.err.isEmpty());
        // Checked after each row, though only the database row names this folder: init has to
        // refuse the address before it writes server.json.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/orbalend-never/server.json")));
    }

    void helpPrintsTheUsage_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("help") << QStringLiteral("help");
        QTest::newRow("--help") << QStringLiteral("--help");
        QTest::newRow("-h") << QStringLiteral("-h");
    }
    void helpPrintsTheUsage()
    {
        QFETCH(QString, argument);
        const Run result = run({argument});
        QCOMPARE(result.exitCode, 0);
        for (const char *command : {"init --data DIR", "serve --data DIR", "outbox --data DIR"})
            QVERIFY2(result.out.contains(QLatin1String(command)), command);
        // Requested help goes to standard output with code 0 and leaves the error stream empty,
        // the reverse of wrong usage, which must write there.
        QVERIFY(result.err.isEmpty());
    }

    void testFaultsNeedTheFlag()
    {
        // Started with false as the second option; both test routes then have to answer 404, like
        // paths that do not exist.
        ServerHarness server(ServerBackend::Sqlite, ServerHarnessOptions{Json::object(), false});
        QVERIFY2(server.isReady(), qPrintable(server.failure()));
        JsonReply reply = server.programFault(Json::parse(R"({"kind": "unavailable"})"));
        QCOMPARE(reply.status, 404);
        QCOMPARE(reply.message(), QStringLiteral("Cannot POST /_test/faults"));
        // The key is sent along so that a missing one cannot be the cause of the refusal; %40 is
        // the encoded @ of the address.
        reply = server.request("GET", QStringLiteral("/auth/v1/_outbox?email=x%40y.z"), std::nullopt,
                               {{"apikey", server.publishableKey()}});
        QCOMPARE(reply.status, 404);
        // The server works as ever.
        QVERIFY(!server.signInAs(QStringLiteral("manager")).isEmpty());
    }

    void outboxPrintsTheMails()
    {
        ServerHarness server;
        QVERIFY2(server.isReady(), qPrintable(server.failure()));
        Json invitation = Json::parse(R"({"name": "Rosa Tembe", "email": "rosa.tembe@exemplo.co.mz",
                                           "phone": "841112223", "role": "operator"})");
        // The invitation is what puts a mail in the outbox, so it has to succeed before the
        // command is run.
        const JsonReply reply = server.api("POST", QStringLiteral("/organizations/members/invite"),
                                           server.signInAs(QStringLiteral("manager")), invitation,
                                           ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        // The command runs as a second process while the harness still holds its server, and reads
        // the data folder inside the harness's own folder.
        const Run outbox = run({QStringLiteral("outbox"), QStringLiteral("--data"),
                                QDir(server.dataFolder()).filePath(QStringLiteral("data"))});
        QCOMPARE(outbox.exitCode, 0);
        QVERIFY2(outbox.out.contains(QStringLiteral("To: rosa.tembe@exemplo.co.mz")), qPrintable(outbox.out));
        // The address in the reply must stand in the mail word for word.
        QVERIFY(outbox.out.contains(QString::fromStdString(reply.body["invitationUrl"].get<std::string>())));
        // The link reaches the outbox only, never the log.
        QVERIFY(!server.serverLog().contains(QStringLiteral("token=")));
    }

    void parsesOptions()
    {
        using server::parseOptions;
        // The second argument names the options that take a value, the third those that stand
        // alone as flags.
        auto parsed = parseOptions({QStringLiteral("--data"), QStringLiteral("/d"), QStringLiteral("--test-faults")},
                                   {QStringLiteral("--data")}, {QStringLiteral("--test-faults")});
        QVERIFY(parsed.error.isEmpty());
        QCOMPARE(parsed.value(QStringLiteral("--data")), std::optional<QString>(QStringLiteral("/d")));
        QVERIFY(parsed.flags.contains(QStringLiteral("--test-faults")));
        // An option given twice is an error; neither the first nor the last value silently wins.
        parsed = parseOptions({QStringLiteral("--data"), QStringLiteral("a"), QStringLiteral("--data"), QStringLiteral("b")},
                              {QStringLiteral("--data")}, {});
        QVERIFY(!parsed.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
