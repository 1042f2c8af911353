#include "app/config/app_config.h"

#include <QTest>

namespace {

const QString goodApi = QStringLiteral("https://api.example.test/v1");
const QString goodAuth = QStringLiteral("https://auth.example.test");
const QString goodKey = QStringLiteral("sb_publishable_2b7c1d");

// A token in the usual three pieces, with the given bytes as its payload.
QString tokenWith(const QByteArray &payload)
{
    const QByteArray body = payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.") + QString::fromLatin1(body)
        + QStringLiteral(".c2lnbmF0dXJl");
}

const char *const httpsProblemApi = "Configure API_BASE_URL com uma URL HTTPS válida.";
const char *const httpsProblemAuth = "Configure SUPABASE_URL com uma URL HTTPS válida.";
const char *const pathProblem = "API_BASE_URL deve terminar em /v1.";
const char *const keyMissing = "Configure a chave pública do Supabase.";
const char *const keyUnreadable = "Chave pública inválida.";
const char *const keyNotAnon = "Use apenas a chave pública (anon), nunca service_role.";

// A throw-away root made for this test only; its key was discarded.
const QByteArray testRoot = QByteArrayLiteral(
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBkTCCATegAwIBAgIUfdCnUdSPCnOps2rDwVyzbcQX+m4wCgYIKoZIzj0EAwIw\n"
    "HTEbMBkGA1UEAwwST3JiYWxlbmQgVGVzdCBSb290MCAXDTI2MTIxNzE5MzEyNVoY\n"
    "DzIxMjYxMTIzMTkzMTI1WjAdMRswGQYDVQQDDBJPcmJhbGVuZCBUZXN0IFJvb3Qw\n"
    "WTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAARcUpx2Vem/TghpB7K1HBIgMGJzRwkm\n"
    "nJV/P5CVZs9ztpYIYFg6YIeXgJmA2kI4SudXxh8bjTArLFBC/8ndoowJo1MwUTAd\n"
    "BgNVHQ4EFgQUiOUUGmS4Kuundttli6o7HuT0St8wHwYDVR0jBBgwFoAUiOUUGmS4\n"
    "Kuundttli6o7HuT0St8wDwYDVR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNIADBF\n"
    "AiBKF4ymvtlIB2WzCvTT+4JiZxSmtLBSxa1MlzJs+Sp/XwIhAKVdZxSpj1A35jYC\n"
    "ehVUsC/44vr9+wiGhQcRNDqdE2/y\n"
    "-----END CERTIFICATE-----\n");

} // namespace

class AppConfigTest : public QObject
{
    Q_OBJECT

private slots:
    void validate_data();
    void validate();
    void extraCertificateMustBeReadable_data();
    void extraCertificateMustBeReadable();
    void scope();
    void effectivePasswordRecoveryUrl_data();
    void effectivePasswordRecoveryUrl();
};

void AppConfigTest::validate_data()
{
    QTest::addColumn<QString>("api");
    QTest::addColumn<QString>("auth");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("problem");   // empty: usable

    const QString none;
    QTest::newRow("publishable key") << goodApi << goodAuth << goodKey << none;
    QTest::newRow("anon token") << goodApi << goodAuth << tokenWith(R"({"role":"anon","iss":"x"})") << none;
    QTest::newRow("token payload needing one pad") << goodApi << goodAuth << tokenWith(R"({"role":"anon","a":1})") << none;
    QTest::newRow("token payload needing two pads") << goodApi << goodAuth << tokenWith(R"({"role":"anon","ab":1})") << none;

    QTest::newRow("plain http base") << QStringLiteral("http://api.example.test/v1") << goodAuth << goodKey << QString::fromUtf8(httpsProblemApi);
    QTest::newRow("base with query") << QStringLiteral("https://api.example.test/v1?x=1") << goodAuth << goodKey << QString::fromUtf8(httpsProblemApi);
    QTest::newRow("base with empty query") << QStringLiteral("https://api.example.test/v1?") << goodAuth << goodKey << QString::fromUtf8(httpsProblemApi);
    QTest::newRow("base with fragment") << QStringLiteral("https://api.example.test/v1#top") << goodAuth << goodKey << QString::fromUtf8(httpsProblemApi);
    QTest::newRow("base with user information") << QStringLiteral("https://ana:segredo@api.example.test/v1") << goodAuth << goodKey << QString::fromUtf8(httpsProblemApi);
    QTest::newRow("base without host") << QStringLiteral("https:///v1") << goodAuth << goodKey << QString::fromUtf8(httpsProblemApi);
    QTest::newRow("base not an address") << QStringLiteral("api.example.test/v1") << goodAuth << goodKey << QString::fromUtf8(httpsProblemApi);
    QTest::newRow("base empty") << QString() << goodAuth << goodKey << QString::fromUtf8(httpsProblemApi);
    QTest::newRow("auth plain http") << goodApi << QStringLiteral("http://auth.example.test") << goodKey << QString::fromUtf8(httpsProblemAuth);
    QTest::newRow("auth with query") << goodApi << QStringLiteral("https://auth.example.test?a=b") << goodKey << QString::fromUtf8(httpsProblemAuth);
    // Order: the base address is checked before the authentication address,
    // and both before the key.
    QTest::newRow("both http: base first") << QStringLiteral("http://api.example.test/v1") << QStringLiteral("http://auth.example.test") << QString() << QString::fromUtf8(httpsProblemApi);
    QTest::newRow("path before key") << QStringLiteral("https://api.example.test/v2") << goodAuth << QString() << QString::fromUtf8(pathProblem);

    QTest::newRow("path not /v1") << QStringLiteral("https://api.example.test/api") << goodAuth << goodKey << QString::fromUtf8(pathProblem);
    QTest::newRow("path with trailing slash") << QStringLiteral("https://api.example.test/v1/") << goodAuth << goodKey << QString::fromUtf8(pathProblem);
    QTest::newRow("no path") << QStringLiteral("https://api.example.test") << goodAuth << goodKey << QString::fromUtf8(pathProblem);

    QTest::newRow("key empty") << goodApi << goodAuth << QString() << QString::fromUtf8(keyMissing);
    QTest::newRow("key of another kind") << goodApi << goodAuth << QStringLiteral("sb_secret_abc") << QString::fromUtf8(keyMissing);
    QTest::newRow("eyJ alone") << goodApi << goodAuth << QStringLiteral("eyJ") << QString::fromUtf8(keyUnreadable);
    QTest::newRow("payload not base64") << goodApi << goodAuth << QStringLiteral("eyJhbGciOiJIUzI1NiJ9.@@@@.sig") << QString::fromUtf8(keyUnreadable);
    QTest::newRow("payload of impossible length") << goodApi << goodAuth << QStringLiteral("eyJhbGciOiJIUzI1NiJ9.abcde.sig") << QString::fromUtf8(keyUnreadable);
    QTest::newRow("payload not JSON") << goodApi << goodAuth << tokenWith("role=anon") << QString::fromUtf8(keyUnreadable);
    QTest::newRow("payload a list") << goodApi << goodAuth << tokenWith(R"(["anon"])") << QString::fromUtf8(keyUnreadable);
    QTest::newRow("payload not UTF-8") << goodApi << goodAuth << tokenWith("{\"role\":\"an\xff\"}") << QString::fromUtf8(keyUnreadable);
    QTest::newRow("service role") << goodApi << goodAuth << tokenWith(R"({"role":"service_role"})") << QString::fromUtf8(keyNotAnon);
    QTest::newRow("role missing") << goodApi << goodAuth << tokenWith(R"({"iss":"x"})") << QString::fromUtf8(keyNotAnon);
    QTest::newRow("role not a text") << goodApi << goodAuth << tokenWith(R"({"role":1})") << QString::fromUtf8(keyNotAnon);
    QTest::newRow("role in capitals") << goodApi << goodAuth << tokenWith(R"({"role":"ANON"})") << QString::fromUtf8(keyNotAnon);
}

void AppConfigTest::validate()
{
    QFETCH(QString, api);
    QFETCH(QString, auth);
    QFETCH(QString, key);
    QFETCH(QString, problem);

    // The recovery address plays no part in the check, whatever it holds.
    const AppConfig config{api, auth, key, QStringLiteral("not an address"), {}};
    QCOMPARE(config.validate().value_or(QString()), problem);
}

void AppConfigTest::extraCertificateMustBeReadable_data()
{
    QTest::addColumn<QByteArray>("pem");
    QTest::addColumn<QString>("problem");
    QTest::newRow("none") << QByteArray() << QString();
    QTest::newRow("blank") << QByteArray(" \n") << QString();
    QTest::newRow("a root") << testRoot << QString();
    QTest::newRow("not a certificate") << QByteArray("-----BEGIN CERTIFICATE-----\nbm90\n-----END CERTIFICATE-----\n")
                                       << QStringLiteral("Configure EXTRA_CA_CERTIFICATE com um certificado PEM válido.");
    QByteArray cut = testRoot;
    cut.remove(cut.indexOf("ehVUsC"), 12);
    QTest::newRow("a root cut short") << cut
                                      << QStringLiteral("Configure EXTRA_CA_CERTIFICATE com um certificado PEM válido.");
    QTest::newRow("no end line") << testRoot.left(testRoot.indexOf("-----END"))
                                 << QStringLiteral("Configure EXTRA_CA_CERTIFICATE com um certificado PEM válido.");
    QTest::newRow("two roots") << testRoot + testRoot << QString();
}

void AppConfigTest::extraCertificateMustBeReadable()
{
    QFETCH(QByteArray, pem);
    QFETCH(QString, problem);
    const AppConfig config{goodApi, goodAuth, goodKey, {}, pem};
    QCOMPARE(config.validate().value_or(QString()), problem);
}

void AppConfigTest::scope()
{
    const AppConfig config{goodApi, goodAuth, goodKey, {}, {}};
    QCOMPARE(config.scope(), QStringLiteral("1cb6270bc8c42b95cc755d166ad21fd56031e8188723c64f6e9494af0c7e4cfb"));

    // Another backend, another namespace.
    const AppConfig other{goodApi, QStringLiteral("https://auth2.example.test"), goodKey, {}, {}};
    QVERIFY(other.scope() != config.scope());
}

void AppConfigTest::effectivePasswordRecoveryUrl_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<std::optional<QString>>("effective");
    QTest::newRow("empty") << QString() << std::optional<QString>();
    QTest::newRow("blank") << QStringLiteral("  \t ") << std::optional<QString>();
    QTest::newRow("trimmed") << QStringLiteral(" orbalend://auth-callback ") << std::optional<QString>(QStringLiteral("orbalend://auth-callback"));
}

void AppConfigTest::effectivePasswordRecoveryUrl()
{
    QFETCH(QString, configured);
    QFETCH(std::optional<QString>, effective);
    const AppConfig config{goodApi, goodAuth, goodKey, configured, {}};
    QCOMPARE(config.effectivePasswordRecoveryUrl(), effective);
}

QTEST_GUILESS_MAIN(AppConfigTest)
#include "app_config_test.moc"
