/*
 * Checks the random tokens, the signing secrets and the digest of a token; sizes are measured
 * after base64url decoding, and digests are compared with known SHA-256 values.
 */
#include "server/auth/base64url.h"
#include "server/auth/opaque_token.h"

#include <QSet>
#include <QTest>

class OpaqueTokenTest : public QObject
{
    Q_OBJECT

private slots:
    void tokensAreLongUrlSafeAndDistinct()
    {
        QSet<QByteArray> seen;
        for (int i = 0; i < 64; ++i) {
            const QByteArray token = auth::newOpaqueToken();
            // A failed decode becomes an empty array through value_or, so text that is not
            // base64url fails the size check instead of reading an empty optional.
            QCOMPARE(auth::base64UrlDecode(token).value_or(QByteArray()).size(), 32);   // 256 bits
            QVERIFY(!seen.contains(token));
            seen.insert(token);
        }
    }

    void digestIsSha256InHex()
    {
        QCOMPARE(auth::tokenDigest("abc"),
                 QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        // Empty input is no special case: it is hashed like any other text.
        QCOMPARE(auth::tokenDigest(""),
                 QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    }

    void digestNeverShowsTheToken()
    {
        const QByteArray token = auth::newOpaqueToken();
        const QByteArray digest = auth::tokenDigest(token);
        // The 32 bytes of SHA-256 are 64 hex digits.
        QCOMPARE(digest.size(), 64);
        QVERIFY(!digest.contains(token));
        QCOMPARE(auth::tokenDigest(token), digest);
    }

    void signingSecretsAreFresh()
    {
        const QByteArray first = auth::newSigningSecret();
        QCOMPARE(auth::base64UrlDecode(first).value_or(QByteArray()).size(), 64);
        QVERIFY(first != auth::newSigningSecret());
    }
};

QTEST_GUILESS_MAIN(OpaqueTokenTest)
#include "opaque_token_test.moc"
