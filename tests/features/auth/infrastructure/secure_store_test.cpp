/*
 * Checks how secrets are stored and removed, using an in-memory store that can be told to fail.
 * The first pair of slots tests the rule that recognises one particular failure, the second shows
 * removal applying that rule, and the last slot follows a session and a verifier through writing,
 * reading and removal. Both storages share one store there, so their keys must not collide.
 */
#include "features/auth/infrastructure/memory_secret_store.h"
#include "features/auth/infrastructure/secure_auth_storage.h"
#include "support/await.h"

#include <QTest>

using testing_support::await;

class SecureStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void invalidOwnerEdit_data();
    void invalidOwnerEdit();
    void removalToleratesOnlyTheInvalidOwnerAnswer_data();
    void removalToleratesOnlyTheInvalidOwnerAnswer();
    void storagesUseScopedKeys();
};

void SecureStoreTest::invalidOwnerEdit_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QVariant>("details");
    QTest::addColumn<bool>("tolerated");
    QTest::newRow("code") << QStringLiteral("-25244") << QString() << QVariant() << true;
    // The code differs here, but the message holds the number right after "Code: ", which is
    // enough.
    QTest::newRow("message") << QStringLiteral("7") << QStringLiteral("Delete failed (Code: -25244)") << QVariant() << true;
    // The details may hold the value as a number or, in the next row, as text; both must match.
    QTest::newRow("details number") << QStringLiteral("7") << QString() << QVariant(-25244) << true;
    QTest::newRow("details text") << QStringLiteral("7") << QString() << QVariant(QStringLiteral("-25244")) << true;
    // Another number must fail even when all three fields carry it.
    QTest::newRow("other code") << QStringLiteral("-25300") << QStringLiteral("Code: -25300") << QVariant(-25300) << false;
    // A bare number in the message proves nothing without "Code: " before it.
    QTest::newRow("number without the code prefix") << QStringLiteral("7") << QStringLiteral("failed -25244") << QVariant() << false;
    QTest::newRow("access denied") << QStringLiteral("4") << QStringLiteral("Access denied") << QVariant() << false;
}

void SecureStoreTest::invalidOwnerEdit()
{
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QVariant, details);
    QFETCH(bool, tolerated);
    QCOMPARE(isInvalidOwnerEdit(SecretStoreFailure(code, message, details)), tolerated);
}

void SecureStoreTest::removalToleratesOnlyTheInvalidOwnerAnswer_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("tolerated");
    QTest::newRow("invalid owner") << QStringLiteral("-25244") << true;
    QTest::newRow("denied") << QStringLiteral("4") << false;
}

void SecureStoreTest::removalToleratesOnlyTheInvalidOwnerAnswer()
{
    QFETCH(QString, code);
    QFETCH(bool, tolerated);
    MemorySecretStore store;
    SecurePkceStorage pkce(store, QStringLiteral("s"));
    // Set before the removal, so that the removal meets this failure.
    store.failWith(SecretStoreFailure(code, QStringLiteral("platform says no")));

    const auto outcome = await(pkce.removeItem(QStringLiteral("whatever")));
    QCOMPARE(outcome.ok(), tolerated);
    // The caller gets a fixed text; the store's own "platform says no" must not show through.
    if (!tolerated)
        QCOMPARE(outcome.errorText(), QStringLiteral("Bad state: Não foi possível aceder ao armazenamento seguro."));
}

void SecureStoreTest::storagesUseScopedKeys()
{
    MemorySecretStore store;
    SecureAuthStorage sessions(store, QStringLiteral("abc"));
    SecurePkceStorage pkce(store, QStringLiteral("abc"));
    // The outcome's value is dereferenced first, giving the bool that is negated. A fresh store
    // holds no session.
    QVERIFY(!*await(sessions.hasAccessToken()).value);

    QVERIFY(await(sessions.persistSession(QStringLiteral("{\"s\":1}"))).ok());
    // The client names its own keys; one key per scope serves them all.
    QVERIFY(await(pkce.setItem(QStringLiteral("any-name"), QStringLiteral("verifier"))).ok());
    // The scope "abc" leads one key and stands in the middle of the other. The list is in key
    // order, and the name "any-name" appears in neither.
    QCOMPARE(store.entries().keys(), (QStringList{QStringLiteral("abc.pkce.supabase.auth.token-code-verifier"),
                                                  QStringLiteral("orbalend.abc.session")}));
    // Reads under a different name than was written and still finds the verifier.
    QCOMPARE(*await(pkce.getItem(QStringLiteral("another-name"))).value, std::optional<QString>(QStringLiteral("verifier")));
    QVERIFY(*await(sessions.hasAccessToken()).value);
    QCOMPARE(*await(sessions.accessToken()).value, std::optional<QString>(QStringLiteral("{\"s\":1}")));

    QVERIFY(await(sessions.removePersistedSession()).ok());
    QVERIFY(await(sessions.removePersistedSession()).ok());   // already gone: no failure
    QVERIFY(!*await(sessions.hasAccessToken()).value);
}

QTEST_GUILESS_MAIN(SecureStoreTest)
#include "secure_store_test.moc"
