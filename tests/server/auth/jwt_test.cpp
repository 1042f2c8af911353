/*
 * Pins down how tokens are signed and checked: signJwt must reproduce a known signature, and
 * verifyJwt must hand back the payload of a good token and name the right reason for a bad one.
 * Bad tokens are put together from encoded segments or from the pieces of a valid token, and a
 * data table pairs each with the JwtFailure it must give. The table also fixes which reason wins,
 * because several of its tokens are wrong in more than one way.
 */
#include "server/auth/base64url.h"
#include "server/auth/hmac_sha256.h"
#include "server/auth/jwt.h"

#include <QTest>

// Lets QtTest store the enum in a QVariant, which the failure column of the data table needs.
Q_DECLARE_METATYPE(auth::JwtFailure)

namespace {

const QByteArray kSecret = "your-256-bit-secret";

QByteArray segment(const char *json)
{
    return auth::base64UrlEncode(QByteArray(json));
}

// A token with any header, correctly signed with the secret: only the header
// can be the reason for a refusal.
QByteArray signedWithHeader(const char *headerJson, const char *payloadJson)
{
    // The HMAC runs over the encoded text of both segments with the dot between them, so these
    // must be the very bytes that end up in the token.
    const QByteArray input = segment(headerJson) + '.' + segment(payloadJson);
    return input + '.' + auth::base64UrlEncode(auth::hmacSha256(kSecret, input));
}

} // namespace

class JwtTest : public QObject
{
    Q_OBJECT

private slots:
    void signsLikeAnyHs256Implementation()
    {
        // The widely published HS256 example token: the same header, payload
        // and secret must give the same signature, byte for byte.
        const Json payload = Json::parse(R"({"sub":"1234567890","name":"John Doe","iat":1516239022})");
        QCOMPARE(auth::signJwt(payload, kSecret),
                 QByteArray("eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9."
                            "eyJzdWIiOiIxMjM0NTY3ODkwIiwibmFtZSI6IkpvaG4gRG9lIiwiaWF0IjoxNTE2MjM5MDIyfQ."
                            "SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c"));
    }

    void acceptsAnyCorrectlySignedHs256Header()
    {
        // The header carries alg alone, with no typ, so acceptance has to rest on the alg value
        // and not on a fixed header text.
        const auth::JwtCheck check = auth::verifyJwt(signedWithHeader(R"({"alg":"HS256"})", R"({"sub":"a"})"), kSecret);
        QVERIFY(check.ok());
        QCOMPARE(check.payload, Json::parse(R"({"sub":"a"})"));
    }

    void verifiesItsOwnTokens()
    {
        const Json payload = {{"sub", "a"}, {"n", 7}};
        const auth::JwtCheck check = auth::verifyJwt(auth::signJwt(payload, kSecret), kSecret);
        QVERIFY(check.ok());
        QCOMPARE(check.payload, payload);
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<auth::JwtFailure>("failure");

        const QByteArray valid = auth::signJwt(Json{{"sub", "a"}, {"role", "authenticated"}}, kSecret);
        // Parts 0, 1 and 2 are header, payload and signature; many rows below join them again with
        // a piece replaced, cut or left out.
        const QList<QByteArray> parts = valid.split('.');
        const QByteArray otherPayload = segment(R"({"sub":"b","role":"authenticated"})");

        QTest::newRow("payload swapped under the old signature")
            << parts[0] + '.' + otherPayload + '.' + parts[2] << auth::JwtFailure::Signature;
        QTest::newRow("signed with another secret")
            << auth::signJwt(Json{{"sub", "a"}}, "another secret") << auth::JwtFailure::Signature;
        // The 32 bytes of the HMAC take 43 characters without padding. The first 20 are a true
        // prefix, so a comparison that stopped at the shorter length would pass this token.
        QTest::newRow("signature cut short")
            << parts[0] + '.' + parts[1] + '.' + parts[2].left(20) << auth::JwtFailure::Signature;
        // The signature is empty too, yet Algorithm is expected: the header's verdict comes before
        // the signature's.
        QTest::newRow("alg none without signature")
            << segment(R"({"alg":"none","typ":"JWT"})") + '.' + parts[1] + '.' << auth::JwtFailure::Algorithm;
        QTest::newRow("alg none, correctly signed all the same")
            << signedWithHeader(R"({"alg":"none"})", R"({"sub":"a"})") << auth::JwtFailure::Algorithm;
        QTest::newRow("HS512 is not accepted either")
            << signedWithHeader(R"({"alg":"HS512","typ":"JWT"})", R"({"sub":"a"})") << auth::JwtFailure::Algorithm;
        QTest::newRow("algorithm names are exact")
            << signedWithHeader(R"({"alg":"hs256"})", R"({"sub":"a"})") << auth::JwtFailure::Algorithm;
        QTest::newRow("header without alg")
            << signedWithHeader(R"({"typ":"JWT"})", R"({"sub":"a"})") << auth::JwtFailure::Algorithm;
        // The list holds the right name, so the check has to insist on a string and must not throw
        // on another JSON type.
        QTest::newRow("alg that is no text")
            << signedWithHeader(R"({"alg":["HS256"]})", R"({"sub":"a"})") << auth::JwtFailure::Algorithm;
        QTest::newRow("two segments") << parts[0] + '.' + parts[1] << auth::JwtFailure::Malformed;
        QTest::newRow("four segments") << valid + ".x" << auth::JwtFailure::Malformed;
        QTest::newRow("empty payload segment") << parts[0] + ".." + parts[2] << auth::JwtFailure::Malformed;
        // The old signature does not fit this payload either; Malformed takes precedence over
        // Signature.
        QTest::newRow("payload is no JSON")
            << parts[0] + '.' + auth::base64UrlEncode("not json") + '.' + parts[2] << auth::JwtFailure::Malformed;
        QTest::newRow("payload is a list, not an object")
            << parts[0] + '.' + segment("[1,2]") + '.' + parts[2] << auth::JwtFailure::Malformed;
        // Tokens use base64url without padding; tolerating the equals signs would give one token
        // several spellings.
        QTest::newRow("padded segment") << parts[0] + "==." + parts[1] + '.' + parts[2] << auth::JwtFailure::Malformed;
        QTest::newRow("empty text") << QByteArray() << auth::JwtFailure::Malformed;
        // An empty last segment counts as a wrong signature, whereas the empty payload segment
        // above makes the token malformed.
        QTest::newRow("allowed header, empty signature")
            << segment(R"({"alg":"HS256"})") + '.' + segment(R"({"sub":"a"})") + '.' << auth::JwtFailure::Signature;
    }
    void refuses()
    {
        QFETCH(QByteArray, token);
        QFETCH(auth::JwtFailure, failure);
        const auth::JwtCheck check = auth::verifyJwt(token, kSecret);
        QCOMPARE(check.failure, failure);
        // Whatever the reason for the refusal, the claims are not handed out, so a caller that
        // forgets to look at failure finds nothing to use.
        QVERIFY(check.payload.is_null());
    }
};

QTEST_GUILESS_MAIN(JwtTest)
#include "jwt_test.moc"
