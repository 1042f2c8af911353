/*
 * Checks the users' access tokens and the publishable key, both signed with the installation's
 * secret. The time is passed in as a number, so no result depends on the clock. Most of the
 * refused tokens start from the payload of a good one, have one claim changed and are signed again
 * with the right secret, so that only this claim can be the cause. The last tests cover the
 * comparison of a presented key with the installation's own.
 */
#include "server/auth/access_token.h"
#include "server/auth/base64url.h"
#include "server/auth/jwt.h"

#include <QTest>

Q_DECLARE_METATYPE(auth::AccessTokenFailure)

namespace {

const QByteArray kSecret = "installation secret for tests";
constexpr qint64 kIssuedAt = 1'800'000'000;

// The values are given by position: sub, email, sid, iat and exp, as the first test reads them
// back from the token.
auth::AccessClaims sampleClaims()
{
    return {QStringLiteral("0d3c2b61-6a0b-4c47-9a43-8f1f2e7c9b11"), QStringLiteral("gestor@exemplo.co.mz"),
            QStringLiteral("5f0e7a3e-1c4e-4b8e-9d55-3a7d2c4e8f90"), kIssuedAt,
            kIssuedAt + auth::kAccessTokenLifetimeSeconds};
}

// Decodes the middle part without checking the signature. It expects a well-formed token: at(1)
// needs a dot in the text and value() needs valid base64url.
Json payloadOf(const QByteArray &token)
{
    return Json::parse(auth::base64UrlDecode(token.split('.').at(1)).value().toStdString());
}

Json validPayload()
{
    return payloadOf(auth::issueAccessToken(sampleClaims(), kSecret));
}

} // namespace

class AccessTokenTest : public QObject
{
    Q_OBJECT

private slots:
    void carriesTheClaimsOfTheHostedService()
    {
        const Json payload = validPayload();
        QCOMPARE(payload.at("sub").get<std::string>(), "0d3c2b61-6a0b-4c47-9a43-8f1f2e7c9b11");
        QCOMPARE(payload.at("email").get<std::string>(), "gestor@exemplo.co.mz");
        QCOMPARE(payload.at("role").get<std::string>(), "authenticated");
        QCOMPARE(payload.at("aud").get<std::string>(), "authenticated");
        QCOMPARE(payload.at("sid").get<std::string>(), "5f0e7a3e-1c4e-4b8e-9d55-3a7d2c4e8f90");
        QCOMPARE(payload.at("iat").get<qint64>(), kIssuedAt);
        // The hour is written out instead of taken from kAccessTokenLifetimeSeconds, so a changed
        // constant is noticed here.
        QCOMPARE(payload.at("exp").get<qint64>(), kIssuedAt + 3600);
    }

    void verifiesUntilItExpires_data()
    {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<auth::AccessTokenFailure>("failure");
        QTest::newRow("just issued") << kIssuedAt << auth::AccessTokenFailure::None;
        QTest::newRow("last second of its hour") << kIssuedAt + 3599 << auth::AccessTokenFailure::None;
        // The end is exclusive: 1800003599 is still accepted, 1800003600 is not.
        QTest::newRow("at exp") << kIssuedAt + 3600 << auth::AccessTokenFailure::Expired;
        QTest::newRow("a day later") << kIssuedAt + 86400 << auth::AccessTokenFailure::Expired;
    }
    void verifiesUntilItExpires()
    {
        QFETCH(qint64, now);
        QFETCH(auth::AccessTokenFailure, failure);
        const auth::AccessTokenCheck check =
            auth::verifyAccessToken(auth::issueAccessToken(sampleClaims(), kSecret), kSecret, now);
        QCOMPARE(check.failure, failure);
        if (check.ok())
            QCOMPARE(check.claims, sampleClaims());
    }

    void refusesWhatIsNoUserToken_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<auth::AccessTokenFailure>("failure");

        // The key's signature is good, but it has no aud claim. It also lacks sub and exp, so the
        // answer Audience shows that the audience is judged before the other claims.
        QTest::newRow("the publishable key") << auth::makePublishableKey(kSecret, kIssuedAt)
                                             << auth::AccessTokenFailure::Audience;
        Json otherAudience = validPayload();
        otherAudience["aud"] = "anon";
        QTest::newRow("another audience") << auth::signJwt(otherAudience, kSecret)
                                          << auth::AccessTokenFailure::Audience;
        Json noSession = validPayload();
        noSession.erase("sid");
        QTest::newRow("no token family") << auth::signJwt(noSession, kSecret) << auth::AccessTokenFailure::Claims;
        Json emptySubject = validPayload();
        emptySubject["sub"] = "";
        QTest::newRow("empty subject") << auth::signJwt(emptySubject, kSecret) << auth::AccessTokenFailure::Claims;
        Json textExpiry = validPayload();
        // The same moment as a string; the type of the claim counts, not just its value.
        textExpiry["exp"] = std::to_string(kIssuedAt + 3600);
        QTest::newRow("exp as text") << auth::signJwt(textExpiry, kSecret) << auth::AccessTokenFailure::Claims;
        Json realExpiry = validPayload();
        // Equal in value but stored as a floating-point number, which is refused as well: exp has
        // to be an integer.
        realExpiry["exp"] = double(kIssuedAt + 3600);
        QTest::newRow("exp as a real number") << auth::signJwt(realExpiry, kSecret)
                                              << auth::AccessTokenFailure::Claims;
        QTest::newRow("signed with another secret") << auth::issueAccessToken(sampleClaims(), "other")
                                                    << auth::AccessTokenFailure::Signature;
        QTest::newRow("garbage") << QByteArray("Bearer abc") << auth::AccessTokenFailure::Malformed;
    }
    void refusesWhatIsNoUserToken()
    {
        QFETCH(QByteArray, token);
        QFETCH(auth::AccessTokenFailure, failure);
        // One second after issue, well within the hour, so expiry cannot hide the failure that is
        // expected.
        QCOMPARE(auth::verifyAccessToken(token, kSecret, kIssuedAt + 1).failure, failure);
    }

    void acceptsAnAudienceList()
    {
        Json payload = validPayload();
        // A JWT may carry one audience or a list of them; a single matching entry is enough.
        payload["aud"] = Json::array({"other", "authenticated"});
        QVERIFY(auth::verifyAccessToken(auth::signJwt(payload, kSecret), kSecret, kIssuedAt).ok());
    }

    void publishableKeyPassesTheClientsStartUpCheck()
    {
        const QByteArray key = auth::makePublishableKey(kSecret, kIssuedAt);
        // A JWT header begins with a brace and a quote, which base64 turns into eyJ.
        QVERIFY(key.startsWith("eyJ"));
        const auth::JwtCheck check = auth::verifyJwt(key, kSecret);
        QVERIFY(check.ok());
        // The whole payload is compared, so an added claim would fail here. There is no exp: the
        // key does not expire.
        QCOMPARE(check.payload, Json::parse(R"({"role":"anon","iss":"orbalend-auth","iat":1800000000})"));
    }

    void recognisesOnlyTheInstallationsKey_data()
    {
        QTest::addColumn<QByteArray>("presented");
        QTest::addColumn<bool>("accepted");
        const QByteArray key = auth::makePublishableKey(kSecret, kIssuedAt);
        QTest::newRow("the key") << key << true;
        QTest::newRow("missing") << QByteArray() << false;
        QByteArray changed = key;
        // Picks a letter that is sure to differ from the last one, whatever the signature ends in.
        changed[changed.size() - 1] = changed.back() == 'A' ? 'B' : 'A';
        QTest::newRow("one character changed") << changed << false;
        QTest::newRow("key with a suffix") << key + "x" << false;
        // The issue time is the same, so only the secret sets the two keys apart.
        QTest::newRow("key of another installation") << auth::makePublishableKey("other", kIssuedAt) << false;
    }
    void recognisesOnlyTheInstallationsKey()
    {
        QFETCH(QByteArray, presented);
        QFETCH(bool, accepted);
        QCOMPARE(auth::isPublishableKey(presented, auth::makePublishableKey(kSecret, kIssuedAt)), accepted);
    }

    void noKeyIsConfiguredMeansNoneIsAccepted()
    {
        // Two empty arrays are equal, so a plain comparison would accept a missing key on a server
        // without one. An empty configured key has to be refused on its own.
        QVERIFY(!auth::isPublishableKey(QByteArray(), QByteArray()));
    }
};

QTEST_GUILESS_MAIN(AccessTokenTest)
#include "access_token_test.moc"
