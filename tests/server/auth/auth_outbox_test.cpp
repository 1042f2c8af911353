/*
 * Builds mails, stores them in the outbox and checks what comes back. The first test writes three
 * mails through the fixture's transactions and reads them by recipient. The other two call the
 * mail builders and the sender choice directly, so they need neither database nor clock.
 */
#include "auth_store_fixture.h"

#include "server/auth/auth_mail.h"

#include <QTest>

using server::Transaction;
using namespace std::chrono_literals;

class AuthOutboxTest : public QObject
{
    Q_OBJECT

private slots:
    void messagesAreKeptPerRecipientInOrder()
    {
        AuthStoreFixture f;
        const QString link = u"https://servidor:8443/auth/v1/verify?token=t1&type=recovery&redirect_to=x"_qs;
        const auth::OutboxMessage first = f.write([&](Transaction &tx) {
            return f.store->outbox.add(tx, auth::recoveryMail(u"Ana@Exemplo.co.mz"_qs, u"Crédito Rápido"_qs, link));
        });
        // The fixture's clock stands still until a test moves it. Without this step both mails to
        // Ana would carry the same instant and the strict comparison at the end would fail.
        f.clock.advance(2min);
        f.write([&](Transaction &tx) {
            f.store->outbox.add(tx, auth::invitationMail(u"rui@exemplo.co.mz"_qs, u"Rui"_qs, u"Crédito Rápido"_qs,
                                                         u"Crédito Rápido, SA"_qs, u"https://l2"_qs));
            f.store->outbox.add(tx, auth::recoveryMail(u"ana@exemplo.co.mz"_qs, u"Crédito Rápido"_qs, u"https://l3"_qs));
        });

        // The leading blank and the capitals match neither spelling used when the mails were
        // added, so both sides have to be brought to one form.
        const auto anas = f.read([&](Transaction &tx) { return f.store->outbox.forRecipient(tx, u" ANA@exemplo.co.mz"_qs); });
        QCOMPARE(anas.size(), std::size_t(2));
        QCOMPARE(anas[0].id, first.id);
        QCOMPARE(anas[0].recipient, QStringLiteral("ana@exemplo.co.mz"));
        QCOMPARE(anas[0].senderName, QStringLiteral("Crédito Rápido"));
        QCOMPARE(anas[0].kind, QStringLiteral("recovery"));
        QCOMPARE(anas[0].link, link);
        QVERIFY(anas[0].body.contains(link));
        // What add returns already carries the id and instant that a later read gives, so a caller
        // need not read the message back.
        QCOMPARE(anas[0].createdAt, first.createdAt);
        QCOMPARE(anas[1].link, QStringLiteral("https://l3"));
        QVERIFY(anas[1].createdAt > anas[0].createdAt);
        // Rui's mail is stored as well, so the two found above are the result of filtering by
        // recipient.
        QCOMPARE(f.read([&](Transaction &tx) { return f.store->outbox.all(tx); }).size(), std::size_t(3));
    }

    void senderIsTheTradeNameElseTheLegalNameElseOrbalend_data()
    {
        QTest::addColumn<QString>("tradeName");
        QTest::addColumn<QString>("legalName");
        QTest::addColumn<QString>("sender");
        QTest::newRow("trade name") << u"Crédito Rápido"_qs << u"Crédito Rápido, SA"_qs << u"Crédito Rápido"_qs;
        // Blanks alone count as no trade name, so the legal name is taken.
        QTest::newRow("legal name") << u"  "_qs << u"Crédito Rápido, SA"_qs << u"Crédito Rápido, SA"_qs;
        QTest::newRow("neither") << QString() << QString() << u"Orbalend"_qs;
    }
    void senderIsTheTradeNameElseTheLegalNameElseOrbalend()
    {
        QFETCH(QString, tradeName);
        QFETCH(QString, legalName);
        QFETCH(QString, sender);
        QCOMPARE(auth::senderNameOf(tradeName, legalName), sender);
    }

    void mailsSayWhatTheLinkDoesAndForHowLong()
    {
        const auth::OutboxMessage recovery =
            auth::recoveryMail(u"ana@exemplo.co.mz"_qs, u"Crédito Rápido"_qs, u"https://link"_qs);
        QCOMPARE(recovery.subject, QStringLiteral("Recuperação da palavra-passe"));
        // The periods are matched as plain text, here and in the invitation below, so a new
        // wording or period in the builders needs a change here too.
        QVERIFY(recovery.body.contains(u"1 hora"));
        QVERIFY(recovery.body.contains(u"ana@exemplo.co.mz"));
        QVERIFY(recovery.body.trimmed().endsWith(u"Crédito Rápido"));

        const auth::OutboxMessage invitation = auth::invitationMail(
            u"rui@exemplo.co.mz"_qs, u"Rui Tembe"_qs, u"Crédito Rápido"_qs, u"Crédito Rápido, SA"_qs, u"https://link"_qs);
        QCOMPARE(invitation.kind, QStringLiteral("invite"));
        // The subject uses the fourth argument, not the shorter name passed before it.
        QCOMPARE(invitation.subject, QStringLiteral("Convite para aceder a Crédito Rápido, SA"));
        QVERIFY(invitation.body.startsWith(u"Olá Rui Tembe,"));
        QVERIFY(invitation.body.contains(u"7 dias"));
        QVERIFY(invitation.body.contains(u"https://link"));
        QVERIFY(!invitation.body.contains(u"palavra-passe:"));   // a mail never carries a password
    }
};

QTEST_GUILESS_MAIN(AuthOutboxTest)
#include "auth_outbox_test.moc"
