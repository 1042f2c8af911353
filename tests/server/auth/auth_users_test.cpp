/*
 * Exercises accounts from creation to removal: made with a password or by invitation, found by
 * address, given a new password, confirmed and deleted. Addresses are trimmed and lower-cased when
 * an account is created, and several tests use another spelling to reach or collide with the same
 * account. Each test has its own database, and changes are checked through the store's methods or,
 * where the stored form matters, by reading the tables directly.
 */
#include "auth_store_fixture.h"

#include <QTest>
#include <QUuid>

using server::Transaction;

class AuthUsersTest : public QObject
{
    Q_OBJECT

private slots:
    void createdAccountIsFoundByAnySpellingOfItsAddress()
    {
        AuthStoreFixture f;
        const auth::AuthUser created = f.createUser(QStringLiteral("  Ana.Macuacua@Exemplo.CO.MZ "));
        QCOMPARE(created.email, QStringLiteral("ana.macuacua@exemplo.co.mz"));
        QVERIFY(created.hasPassword);
        // An account created with a password counts as confirmed at once, unlike an invited one.
        QVERIFY(created.emailConfirmedAt.has_value());
        QVERIFY(!QUuid::fromString(created.id).isNull());

        const auto found = f.read([&](Transaction &tx) { return f.store->users.byEmail(tx, u"ANA.MACUACUA@exemplo.co.mz"_qs); });
        QVERIFY(found);
        QCOMPARE(found->id, created.id);
        QCOMPARE(found->name, QStringLiteral("Ana Macuácua"));
        QCOMPARE(found->createdAt, f.clock.now());
        QVERIFY(!f.read([&](Transaction &tx) { return f.store->users.byEmail(tx, u"outra@exemplo.co.mz"_qs); }));
        // A blank address finds no account and raises no error, whereas creating an account with
        // one throws.
        QVERIFY(!f.read([&](Transaction &tx) { return f.store->users.byEmail(tx, u"  "_qs); }));
    }

    void anAddressHasOneAccount()
    {
        AuthStoreFixture f;
        f.createUser(QStringLiteral("ana@exemplo.co.mz"));
        QVERIFY_THROWS_EXCEPTION(auth::EmailTaken, f.createUser(QStringLiteral("ANA@exemplo.co.mz")));
        const auth::AuthUser other = f.createUser(QStringLiteral("rui@exemplo.co.mz"));
        // The rule also holds when an existing account changes its address, and again ignores
        // case.
        QVERIFY_THROWS_EXCEPTION(auth::EmailTaken, f.write([&](Transaction &tx) {
            f.store->users.setEmail(tx, other.id, u"Ana@Exemplo.co.mz"_qs);
        }));
    }

    void anAccountNeedsAnAddress()
    {
        AuthStoreFixture f;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, f.createUser(QStringLiteral("   ")));
        // Both ways of making an account refuse a missing address: blanks only above, a null
        // string here.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, f.write([&](Transaction &tx) {
            return f.store->users.createOrReuseInvited(tx, QString(), u"Sem Email"_qs);
        }));
    }

    void passwordIsVerifiedNotStored()
    {
        AuthStoreFixture f;
        const auth::AuthUser user = f.createUser(QStringLiteral("ana@exemplo.co.mz"), QStringLiteral("Segredo 2026"));
        // Inside a lambda a failed QVERIFY or QCOMPARE leaves only the lambda. The failure is
        // recorded, but the slot goes on after the read.
        f.read([&](Transaction &tx) {
            QVERIFY(f.store->users.verifyPassword(tx, user.id, u"Segredo 2026"_qs));
            QVERIFY(!f.store->users.verifyPassword(tx, user.id, u"segredo 2026"_qs));
            // An id without an account gives a plain refusal, the same answer as a wrong password.
            QVERIFY(!f.store->users.verifyPassword(tx, u"00000000-0000-4000-8000-000000000000"_qs, u"Segredo 2026"_qs));
            const auto stored = tx.one(u"SELECT password_hash FROM auth_users WHERE id = ?"_qs, {user.id});
            // The encoded form begins with the name of the algorithm and carries its own
            // parameters and salt, so verification needs nothing beyond this column.
            QVERIFY(stored->text(u"password_hash"_qs).startsWith(u"$argon2id$"));
            QVERIFY(!stored->text(u"password_hash"_qs).contains(u"Segredo"));
        });
    }

    void newPasswordReplacesTheOld()
    {
        AuthStoreFixture f;
        const auth::AuthUser user = f.createUser(QStringLiteral("ana@exemplo.co.mz"), QStringLiteral("antiga-senha"));
        // Argon2 is slow by design. Hashing before the write starts keeps that work out of the
        // transaction, which is why setPasswordHash takes a finished hash and not the password.
        const QByteArray hash = f.store->users.hashPassword(QStringLiteral("nova-senha-1"));
        // Moves the clock away from the creation time, so the check of updatedAt below can tell
        // that the change set it.
        f.clock.advance(std::chrono::minutes(5));
        f.write([&](Transaction &tx) { f.store->users.setPasswordHash(tx, user.id, hash); });
        f.read([&](Transaction &tx) {
            QVERIFY(f.store->users.verifyPassword(tx, user.id, u"nova-senha-1"_qs));
            QVERIFY(!f.store->users.verifyPassword(tx, user.id, u"antiga-senha"_qs));
            QCOMPARE(f.store->users.byId(tx, user.id)->updatedAt, f.clock.now());
        });
    }

    void invitedAccountHasNoPasswordUntilOneIsChosen()
    {
        AuthStoreFixture f;
        const auth::AuthUsers::Invited invited = f.write([&](Transaction &tx) {
            return f.store->users.createOrReuseInvited(tx, u"Novo@Exemplo.co.mz"_qs, u"Novo Operador"_qs);
        });
        QVERIFY(invited.created);
        QVERIFY(!invited.user.hasPassword);
        QVERIFY(!invited.user.emailConfirmedAt);
        f.read([&](Transaction &tx) {
            QVERIFY(!f.store->users.passwordHash(tx, invited.user.id));
            // An empty password must not match an account that has no hash, or an invited account
            // could be entered before its owner chose one.
            QVERIFY(!f.store->users.verifyPassword(tx, invited.user.id, QString()));
        });

        const auth::AuthUsers::Invited again = f.write([&](Transaction &tx) {
            // The other spelling reaches the same account, and the new name is ignored in favour
            // of the one already stored.
            return f.store->users.createOrReuseInvited(tx, u"novo@exemplo.co.mz"_qs, u"Outro Nome"_qs);
        });
        QVERIFY(!again.created);
        QCOMPARE(again.user.id, invited.user.id);
        QCOMPARE(again.user.name, QStringLiteral("Novo Operador"));
    }

    void invitingAMemberOfAnotherInstitutionKeepsTheirPassword()
    {
        AuthStoreFixture f;
        const auth::AuthUser existing = f.createUser(QStringLiteral("ana@exemplo.co.mz"), QStringLiteral("minha-senha"));
        const auth::AuthUsers::Invited invited = f.write([&](Transaction &tx) {
            // The address already has an account, so this returns it with created false. The
            // password check below shows that the hash was left alone.
            return f.store->users.createOrReuseInvited(tx, u"ana@exemplo.co.mz"_qs, QString());
        });
        QVERIFY(!invited.created);
        QCOMPARE(invited.user.id, existing.id);
        QVERIFY(f.read([&](Transaction &tx) { return f.store->users.verifyPassword(tx, existing.id, u"minha-senha"_qs); }));
    }

    void confirmingKeepsTheFirstInstant()
    {
        AuthStoreFixture f;
        const auth::AuthUser invited = f.write([&](Transaction &tx) {
            return f.store->users.createOrReuseInvited(tx, u"novo@exemplo.co.mz"_qs, QString()).user;
        });
        f.clock.advance(std::chrono::hours(1));
        // Taken before the clock moves again, so it is the instant of the first confirmation.
        const QDateTime confirmedAt = f.clock.now();
        f.write([&](Transaction &tx) { f.store->users.confirmEmail(tx, invited.id); });
        f.clock.advance(std::chrono::hours(1));
        // A second confirmation succeeds but changes nothing: the account keeps the instant one
        // hour after its creation, not two.
        f.write([&](Transaction &tx) { f.store->users.confirmEmail(tx, invited.id); });
        const auto user = f.read([&](Transaction &tx) { return f.store->users.byId(tx, invited.id); });
        QCOMPARE(user->emailConfirmedAt, std::optional<QDateTime>(confirmedAt));
    }

    void removedAccountLeavesNoTokenBehind()
    {
        AuthStoreFixture f;
        const auth::AuthUser user = f.createUser(QStringLiteral("ana@exemplo.co.mz"));
        const auth::TokenPair pair = f.write([&](Transaction &tx) { return f.store->sessions.issue(tx, user); });
        // Together with the pair issued above, this gives the token tables something to lose, so
        // the zero counts below prove a removal.
        f.write([&](Transaction &tx) { f.store->links.issue(tx, user.id, auth::LinkKind::Recovery); });
        f.write([&](Transaction &tx) { f.store->users.remove(tx, user.id); });
        f.read([&](Transaction &tx) {
            QVERIFY(!f.store->users.byId(tx, user.id));
            // The token is still well signed and within its hour; it fails because its session
            // went with the account.
            QVERIFY(!f.store->sessions.verifyAccessToken(tx, pair.accessToken));
            // A placeholder can stand for a value but not for a table name, so the name is joined
            // into the statement from this fixed list.
            for (const char *table : {"auth_sessions", "auth_refresh_tokens", "auth_link_tokens"})
                QCOMPARE(tx.one(u"SELECT COUNT(*) AS n FROM "_qs + QLatin1String(table))->whole(u"n"_qs), 0);
        });
        const auth::RefreshOutcome refreshed =
            f.write([&](Transaction &tx) { return f.store->sessions.refresh(tx, pair.refreshToken); });
        // Unknown and not Revoked, because the token's row is gone and not just marked.
        QCOMPARE(refreshed.failure, auth::RefreshFailure::Unknown);
    }
};

QTEST_GUILESS_MAIN(AuthUsersTest)
#include "auth_users_test.moc"
