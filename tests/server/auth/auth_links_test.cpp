/*
 * Tests the single-use links sent by mail, first in the store that issues and redeems them, then
 * in the functions that build their addresses and redirects. Each store test sets up its own
 * AuthStoreFixture, creates a user, issues a token in a write transaction and redeems it in
 * another, which gives back the user's id or nothing. The address and redirect tests need no
 * store: they pass strings in and compare the results.
 */
#include "auth_store_fixture.h"

#include "server/auth/link_redirect.h"

#include <QTest>
#include <QUrlQuery>

using server::Transaction;
using namespace std::chrono_literals;

// Qt Test keeps table values in QVariant, which has to know these two types before they can serve
// as columns.
Q_DECLARE_METATYPE(auth::LinkKind)
Q_DECLARE_METATYPE(std::chrono::milliseconds)

class AuthLinksTest : public QObject
{
    Q_OBJECT

private slots:
    void linkIsRedeemedOnce()
    {
        AuthStoreFixture f;
        const auth::AuthUser user = f.createUser(QStringLiteral("ana@exemplo.co.mz"));
        const QByteArray token =
            f.write([&](Transaction &tx) { return f.store->links.issue(tx, user.id, auth::LinkKind::Recovery); });
        // Each call has a write transaction of its own, so the second redemption meets whatever
        // the first one left in the store.
        auto redeem = [&] {
            return f.write([&](Transaction &tx) { return f.store->links.redeem(tx, token, auth::LinkKind::Recovery); });
        };
        QCOMPARE(redeem(), std::optional<QString>(user.id));
        QCOMPARE(redeem(), std::optional<QString>());
    }

    // The rows sit on either side of the moment a link ends. A recovery link still works at 59
    // minutes but not at exactly one hour, and an invitation works at 604,799 seconds but not at
    // 604,800, which is seven days.
    void linkLastsAsLongAsItsKind_data()
    {
        QTest::addColumn<auth::LinkKind>("kind");
        QTest::addColumn<std::chrono::milliseconds>("age");
        QTest::addColumn<bool>("valid");
        // The column holds milliseconds and Qt Test wants that very type in each row, so the
        // shorter literals are converted here.
        QTest::newRow("recovery, 59 minutes") << auth::LinkKind::Recovery << std::chrono::milliseconds(59min) << true;
        QTest::newRow("recovery, one hour") << auth::LinkKind::Recovery << std::chrono::milliseconds(1h) << false;
        QTest::newRow("invitation, a day") << auth::LinkKind::Invite << std::chrono::milliseconds(24h) << true;
        QTest::newRow("invitation, a second short of 7 days")
            << auth::LinkKind::Invite << std::chrono::milliseconds(7 * 24h - 1s) << true;
        QTest::newRow("invitation, 7 days") << auth::LinkKind::Invite << std::chrono::milliseconds(7 * 24h) << false;
    }
    void linkLastsAsLongAsItsKind()
    {
        QFETCH(auth::LinkKind, kind);
        QFETCH(std::chrono::milliseconds, age);
        QFETCH(bool, valid);
        AuthStoreFixture f;
        const auth::AuthUser user = f.createUser(QStringLiteral("ana@exemplo.co.mz"));
        const QByteArray token = f.write([&](Transaction &tx) { return f.store->links.issue(tx, user.id, kind); });
        // The link grows old by moving the fixture's clock, so a week passes without waiting.
        f.clock.advance(age);
        const auto redeemed = f.write([&](Transaction &tx) { return f.store->links.redeem(tx, token, kind); });
        QCOMPARE(redeemed.has_value(), valid);
    }

    void linkOfOneKindDoesNotServeTheOther()
    {
        AuthStoreFixture f;
        const auth::AuthUser user = f.createUser(QStringLiteral("ana@exemplo.co.mz"));
        const QByteArray token =
            f.write([&](Transaction &tx) { return f.store->links.issue(tx, user.id, auth::LinkKind::Recovery); });
        // The kind given when redeeming has to match the kind the link was issued with, or a
        // recovery mail could stand in for an invitation.
        QVERIFY(!f.write([&](Transaction &tx) { return f.store->links.redeem(tx, token, auth::LinkKind::Invite); }));
        // The failed attempt did not spend it.
        QVERIFY(f.write([&](Transaction &tx) { return f.store->links.redeem(tx, token, auth::LinkKind::Recovery); }));
    }

    void tokensAreStoredOnlyAsDigests()
    {
        AuthStoreFixture f;
        const auth::AuthUser user = f.createUser(QStringLiteral("ana@exemplo.co.mz"));
        const QByteArray token =
            f.write([&](Transaction &tx) { return f.store->links.issue(tx, user.id, auth::LinkKind::Invite); });
        // One link was issued in a new fixture, so the table's first row is the one to look at.
        const auto row = f.read([&](Transaction &tx) { return tx.one(u"SELECT * FROM auth_link_tokens"_qs); });
        QVERIFY(row);
        // The search goes through the columns by position and not by name, so a column added later
        // is covered as well.
        for (int i = 0; i < row->record().count(); ++i)
            QVERIFY(!row->record().value(i).toString().contains(QString::fromLatin1(token)));
    }

    void verifyAddressCarriesTheTokenAndAnEncodedRedirect()
    {
        // The base address ends in a slash and the redirect contains "?", "&" and "#". Joined
        // without care, the path would begin with two slashes, "y=2" would become a fourth query
        // item and "#z" would cut off the rest as a fragment.
        const QString address = auth::verifyLinkAddress(u"https://192.168.1.10:8443/"_qs, "abc_DEF-123",
                                                        auth::LinkKind::Recovery, u"orbalend://auth?x=1&y=2#z"_qs);
        const QUrl url(address);
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.host(), QStringLiteral("192.168.1.10"));
        QCOMPARE(url.port(), 8443);
        QCOMPARE(url.path(), QStringLiteral("/auth/v1/verify"));
        QVERIFY(!url.hasFragment());
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(u"token"_qs), QStringLiteral("abc_DEF-123"));
        QCOMPARE(query.queryItemValue(u"type"_qs), QStringLiteral("recovery"));
        QCOMPARE(query.queryItemValue(u"redirect_to"_qs, QUrl::FullyDecoded), QStringLiteral("orbalend://auth?x=1&y=2#z"));
        // Token, type and redirect make three items, so nothing from the redirect leaked into the
        // outer query.
        QCOMPARE(query.queryItems().size(), 3);
    }

    void redirectOnlyToAllowedAddresses_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("chosen");
        const QString site = u"https://orbalend.exemplo.co.mz"_qs;
        QTest::newRow("nothing asked") << QString() << site;
        QTest::newRow("exact entry") << u"orbalend://auth-callback"_qs << u"orbalend://auth-callback"_qs;
        // An entry without a star has to match the whole address, so "/x" after it is enough to
        // fall back to the site.
        QTest::newRow("exact entry with more after it") << u"orbalend://auth-callback/x"_qs << site;
        QTest::newRow("under a prefix entry") << u"http://localhost:3000/reset"_qs << u"http://localhost:3000/reset"_qs;
        // The allowed address appears inside this one but not at its start, so a search for it
        // anywhere in the text would wrongly let it through.
        QTest::newRow("look-alike host") << u"https://evil.example/orbalend://auth-callback"_qs << site;
        QTest::newRow("not listed") << u"https://evil.example"_qs << site;
    }
    void redirectOnlyToAllowedAddresses()
    {
        QFETCH(QString, requested);
        QFETCH(QString, chosen);
        const QStringList allowList{u"orbalend://auth-callback"_qs, u"http://localhost:3000/*"_qs,
                                   QString() /* an empty entry allows nothing */};
        QCOMPARE(auth::allowedRedirect(requested, u"https://orbalend.exemplo.co.mz"_qs, allowList), chosen);
    }

    void aLoneStarAllowsNothing()
    {
        // Before the star there is no text, and an empty prefix would fit any address, so this
        // entry must not count as a prefix.
        QCOMPARE(auth::allowedRedirect(u"https://evil.example"_qs, u"https://site"_qs, {u"*"_qs}), u"https://site"_qs);
    }

    void fragmentsReplaceAnyOldFragment()
    {
        auth::TokenPair pair;
        pair.accessToken = "a.b.c";
        pair.refreshToken = "r-_1";
        pair.expiresIn = 3600;
        pair.expiresAt = 1800003600;
        // The old fragment "old" is dropped and not added to. The fields come in alphabetical
        // order, and the comparison is of plain text, so a change in that order fails here.
        QCOMPARE(auth::withFragment(u"orbalend://auth#old"_qs, auth::sessionFragment(pair, auth::LinkKind::Invite)),
                 QStringLiteral("orbalend://auth#access_token=a.b.c&expires_at=1800003600&expires_in=3600"
                                "&refresh_token=r-_1&token_type=bearer&type=invite"));
        // Spaces in the description are written as "+", as in form data. The address had no
        // fragment, so this one is simply put at its end.
        QCOMPARE(auth::withFragment(u"https://site/"_qs, auth::expiredLinkFragment()),
                 QStringLiteral("https://site/#error=access_denied&error_code=otp_expired"
                                "&error_description=Email+link+is+invalid+or+has+expired"));
    }
};

QTEST_GUILESS_MAIN(AuthLinksTest)
#include "auth_links_test.moc"
