/*
 * Follows a sign-in through its life: a token pair is issued, its access token verified, its
 * refresh token exchanged for a new one, and the session revoked or left to expire. The private
 * helpers run each of these steps in a transaction of its own, so a later step sees only what an
 * earlier one left in the database. Expiry is tested by moving the fixture's clock. Tokens that
 * the store would not issue are made directly with issueAccessToken.
 */
#include "auth_store_fixture.h"

#include "server/auth/access_token.h"

#include <QTest>

using server::Transaction;
using namespace std::chrono_literals;

// Makes the enum known to Qt's type system, through which the failure column of refusedRefreshes
// passes.
Q_DECLARE_METATYPE(auth::RefreshFailure)

class AuthSessionsTest : public QObject
{
    Q_OBJECT

private:
    static auth::TokenPair issue(AuthStoreFixture &f, const auth::AuthUser &user)
    {
        return f.write([&](Transaction &tx) { return f.store->sessions.issue(tx, user); });
    }
    // A refusal is returned in the outcome and not thrown. The transaction therefore ends
    // normally, and the revocation that a reused token causes is kept.
    static auth::RefreshOutcome refresh(AuthStoreFixture &f, const QByteArray &token)
    {
        return f.write([&](Transaction &tx) { return f.store->sessions.refresh(tx, token); });
    }
    // Needs the database as well as the token, because a correctly signed token is refused once
    // its session is revoked.
    static bool accepted(AuthStoreFixture &f, const QByteArray &accessToken)
    {
        return f.read([&](Transaction &tx) { return f.store->sessions.verifyAccessToken(tx, accessToken).has_value(); });
    }

private slots:
    void issuedPairSpeaksForItsUser()
    {
        AuthStoreFixture f;
        const auth::AuthUser user = f.createUser(QStringLiteral("ana@exemplo.co.mz"));
        const auth::TokenPair pair = issue(f, user);
        QCOMPARE(pair.expiresIn, 3600);
        // Exact equality holds because the clock has not moved since the pair was issued.
        QCOMPARE(pair.expiresAt, f.clock.nowSeconds() + 3600);
        // Each character carries six bits: 21 characters would hold 126 bits, 22 hold 132.
        QVERIFY(pair.refreshToken.size() >= 22);   // at least 128 bits in base64url
        const auto identity = f.read([&](Transaction &tx) { return f.store->sessions.verifyAccessToken(tx, pair.accessToken); });
        QVERIFY(identity);
        QCOMPARE(identity->userId, user.id);
        QCOMPARE(identity->email, user.email);
        QCOMPARE(identity->sessionId, pair.sessionId);
    }

    void accessTokenEndsWithItsHour()
    {
        AuthStoreFixture f;
        const auth::TokenPair pair = issue(f, f.createUser(QStringLiteral("ana@exemplo.co.mz")));
        // The last accepted second is 3599 after the issue. At 3600 the token is already refused,
        // so the expiry instant itself is outside its life.
        f.clock.advance(3599s);
        QVERIFY(accepted(f, pair.accessToken));
        f.clock.advance(1s);
        QVERIFY(!accepted(f, pair.accessToken));
    }

    void tokenOfAnotherInstallationIsRefused()
    {
        AuthStoreFixture f;
        const auth::AuthUser user = f.createUser(QStringLiteral("ana@exemplo.co.mz"));
        const auth::TokenPair pair = issue(f, user);
        // User, session and times are all valid, so the signing secret is the only reason to
        // refuse this token.
        const QByteArray foreign = auth::issueAccessToken(
            {user.id, user.email, pair.sessionId, f.clock.nowSeconds(), f.clock.nowSeconds() + 3600}, "other secret");
        QVERIFY(!accepted(f, foreign));
        // A well-signed token naming a family that was never issued.
        const QByteArray invented = auth::issueAccessToken(
            {user.id, user.email, u"7e1c7f4e-0000-4000-8000-000000000001"_qs, f.clock.nowSeconds(),
             f.clock.nowSeconds() + 3600},
            f.store->settings().signingSecret);
        // Signature and times are in order here, so the refusal has to come from looking up the
        // session.
        QVERIFY(!accepted(f, invented));
    }

    void tokenCannotSpeakForAnotherUsersFamily()
    {
        AuthStoreFixture f;
        const auth::AuthUser ana = f.createUser(QStringLiteral("ana@exemplo.co.mz"));
        const auth::AuthUser rui = f.createUser(QStringLiteral("rui@exemplo.co.mz"));
        const auth::TokenPair anas = issue(f, ana);
        // Rui and the session both exist and the signature is right. Only the owner of the session
        // differs, so verification has to compare it with the user named in the token.
        const QByteArray forged = auth::issueAccessToken(
            {rui.id, rui.email, anas.sessionId, f.clock.nowSeconds(), f.clock.nowSeconds() + 3600},
            f.store->settings().signingSecret);
        QVERIFY(!accepted(f, forged));
    }

    void refreshRotatesTheRefreshToken()
    {
        AuthStoreFixture f;
        const auth::AuthUser user = f.createUser(QStringLiteral("ana@exemplo.co.mz"));
        const auth::TokenPair first = issue(f, user);
        f.clock.advance(10min);
        const auth::RefreshOutcome second = refresh(f, first.refreshToken);
        QVERIFY(second.ok());
        QCOMPARE(second.user.id, user.id);
        // The session id stays the same through a refresh, which ties the old and new tokens to
        // one family.
        QCOMPARE(second.tokens.sessionId, first.sessionId);
        QVERIFY(second.tokens.refreshToken != first.refreshToken);
        // The hour counts from the refresh, so this is ten minutes later than the first pair's
        // expiry.
        QCOMPARE(second.tokens.expiresAt, f.clock.nowSeconds() + 3600);
        QVERIFY(accepted(f, second.tokens.accessToken));
        // Shows that the replacement was stored as the family's current token and not merely
        // returned.
        const auth::RefreshOutcome third = refresh(f, second.tokens.refreshToken);
        QVERIFY(third.ok());
    }

    void reusedRefreshTokenRevokesTheWholeFamily()
    {
        AuthStoreFixture f;
        const auth::AuthUser user = f.createUser(QStringLiteral("ana@exemplo.co.mz"));
        const auth::TokenPair stolen = issue(f, user);
        // A second sign-in of the same user starts a family of its own, which must survive the
        // revocation of the first.
        const auth::TokenPair otherDevice = issue(f, user);
        const auth::RefreshOutcome rotated = refresh(f, stolen.refreshToken);
        QVERIFY(rotated.ok());

        // The exchange above has spent this token. Presenting it again is reported as Reused and
        // revokes the family in the same call, so the next refresh finds it Revoked.
        QCOMPARE(refresh(f, stolen.refreshToken).failure, auth::RefreshFailure::Reused);
        // Every token of the family is dead now, the newest included …
        QCOMPARE(refresh(f, rotated.tokens.refreshToken).failure, auth::RefreshFailure::Revoked);
        // The clock has not moved, so both access tokens are still within their hour and only the
        // revocation can refuse them.
        QVERIFY(!accepted(f, rotated.tokens.accessToken));
        QVERIFY(!accepted(f, stolen.accessToken));
        // … while the user's other sign-in lives on.
        QVERIFY(accepted(f, otherDevice.accessToken));
        QVERIFY(refresh(f, otherDevice.refreshToken).ok());
    }

    void refusedRefreshes_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<auth::RefreshFailure>("failure");
        QTest::newRow("empty") << QByteArray() << auth::RefreshFailure::Unknown;
        QTest::newRow("never issued") << QByteArray("bm90LWEtdG9rZW4tb2YtdGhpcy1zZXJ2ZXI") << auth::RefreshFailure::Unknown;
        QTest::newRow("an access token") << QByteArray("eyJhbGciOiJIUzI1NiJ9.e30.x") << auth::RefreshFailure::Unknown;
    }
    void refusedRefreshes()
    {
        QFETCH(QByteArray, token);
        QFETCH(auth::RefreshFailure, failure);
        AuthStoreFixture f;
        // A real token is on record, so Unknown means that nothing matched and not that the table
        // was empty.
        issue(f, f.createUser(QStringLiteral("ana@exemplo.co.mz")));
        QCOMPARE(refresh(f, token).failure, failure);
    }

    void unusedRefreshTokenExpiresAfterThirtyDays()
    {
        AuthStoreFixture f;
        const auth::TokenPair pair = issue(f, f.createUser(QStringLiteral("ana@exemplo.co.mz")));
        // A refresh spends the token it is given, so the last valid second is tried on a separate
        // one and the first stays unused until the limit.
        const auth::TokenPair other = issue(f, f.createUser(QStringLiteral("rui@exemplo.co.mz")));
        // Thirty days are 2,592,000 seconds. A token is still good at 2,591,999 and is Expired one
        // second later.
        f.clock.advance(std::chrono::hours(24 * 30) - 1s);
        QVERIFY(refresh(f, other.refreshToken).ok());
        f.clock.advance(1s);
        QCOMPARE(refresh(f, pair.refreshToken).failure, auth::RefreshFailure::Expired);
    }

    void signOutScopes()
    {
        AuthStoreFixture f;
        const auth::AuthUser user = f.createUser(QStringLiteral("ana@exemplo.co.mz"));
        const auth::AuthUser other = f.createUser(QStringLiteral("rui@exemplo.co.mz"));
        const auth::TokenPair a = issue(f, user);
        const auth::TokenPair b = issue(f, user);
        const auth::TokenPair c = issue(f, user);
        const auth::TokenPair others = issue(f, other);

        f.write([&](Transaction &tx) { f.store->sessions.revokeSession(tx, a.sessionId); });
        QVERIFY(!accepted(f, a.accessToken));
        QCOMPARE(refresh(f, a.refreshToken).failure, auth::RefreshFailure::Revoked);
        QVERIFY(accepted(f, b.accessToken));

        // The first session is already revoked, so the third is the one this call has to end while
        // sparing the second.
        f.write([&](Transaction &tx) { f.store->sessions.revokeOthersOfUser(tx, user.id, b.sessionId); });
        QVERIFY(accepted(f, b.accessToken));
        QVERIFY(!accepted(f, c.accessToken));

        // No session of this user is spared, not even the one kept above. The other user's session
        // shows that the call stays within one account.
        f.write([&](Transaction &tx) { f.store->sessions.revokeAllOfUser(tx, user.id); });
        QVERIFY(!accepted(f, b.accessToken));
        QVERIFY(accepted(f, others.accessToken));
    }

    void refreshTokensAreStoredOnlyAsDigests()
    {
        AuthStoreFixture f;
        const auth::TokenPair pair = issue(f, f.createUser(QStringLiteral("ana@exemplo.co.mz")));
        const auth::RefreshOutcome next = refresh(f, pair.refreshToken);
        f.read([&](Transaction &tx) {
            // The database is new and holds one family, so the query needs no condition: one row
            // is the issued token, the other its replacement.
            const auto rows = tx.all(u"SELECT token_hash FROM auth_refresh_tokens"_qs);
            QCOMPARE(rows.size(), std::size_t(2));   // the spent one is kept to catch its reuse
            for (const server::SqlRow &row : rows) {
                const QString stored = row.text(u"token_hash"_qs);
                // Sixty-four characters are the length of a 256-bit digest written in hexadecimal.
                QCOMPARE(stored.size(), 64);
                QVERIFY(stored != QString::fromLatin1(pair.refreshToken));
                QVERIFY(stored != QString::fromLatin1(next.tokens.refreshToken));
            }
        });
    }
};

QTEST_GUILESS_MAIN(AuthSessionsTest)
#include "auth_sessions_test.moc"
