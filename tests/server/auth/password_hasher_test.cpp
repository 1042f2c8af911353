/*
 * Checks password hashing, verification and the length rule. A hasher turns a password into a
 * salted Argon2id text, and verify compares an attempt with such a text; passwordWeakness is
 * separate and returns a message or nothing. Argon2 is slow by design, so the hashers here run at
 * minimumCost except where the cost itself is under test.
 */
#include "server/auth/password_hasher.h"

#include <QTest>

class PasswordHasherTest : public QObject
{
    Q_OBJECT

private slots:
    void hashesAreArgon2idAndSalted()
    {
        const auth::PasswordHasher hasher(auth::PasswordHasher::minimumCost());
        const QByteArray first = hasher.hash(QStringLiteral("correcto cavalo"));
        const QByteArray second = hasher.hash(QStringLiteral("correcto cavalo"));
        // The prefix opens the encoded form, which holds the variant, the costs and the salt next
        // to the hash.
        QVERIFY(first.startsWith("$argon2id$"));
        QVERIFY(!first.contains("correcto"));
        QVERIFY(first != second);   // a fresh salt each time
        QVERIFY(hasher.verify(QStringLiteral("correcto cavalo"), first));
        QVERIFY(hasher.verify(QStringLiteral("correcto cavalo"), second));
    }

    void verifiesOnlyTheSamePassword_data()
    {
        QTest::addColumn<QString>("attempt");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << QStringLiteral("Maputo 2026!") << true;
        QTest::newRow("other case") << QStringLiteral("maputo 2026!") << false;
        // verify takes the password as typed, while the length rule further down leaves outer
        // blanks out of its count.
        QTest::newRow("trailing blank is part of the password") << QStringLiteral("Maputo 2026! ") << false;
        QTest::newRow("prefix") << QStringLiteral("Maputo 2026") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void verifiesOnlyTheSamePassword()
    {
        QFETCH(QString, attempt);
        QFETCH(bool, matches);
        const auth::PasswordHasher hasher(auth::PasswordHasher::minimumCost());
        QCOMPARE(hasher.verify(attempt, hasher.hash(QStringLiteral("Maputo 2026!"))), matches);
    }

    void hashesOfOtherCostsStillVerify()
    {
        // The hash is made at the default cost and checked by a hasher set to the minimum. verify
        // therefore has to take the cost from the stored text; otherwise a change of cost would
        // shut out existing users.
        const QByteArray strong = auth::PasswordHasher().hash(QStringLiteral("senha-forte-1"));
        QVERIFY(auth::PasswordHasher(auth::PasswordHasher::minimumCost()).verify(QStringLiteral("senha-forte-1"), strong));
    }

    void storedValuesThatAreNoHashNeverMatch_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("empty, as for an invited user") << QByteArray();
        // Stored text and attempt are equal here, so a fallback to plain comparison would show.
        QTest::newRow("the password in the clear") << QByteArray("segredo123");
        QTest::newRow("argon2i instead of argon2id") << QByteArray("$argon2i$v=19$m=32768,t=4,p=1$c2FsdHNhbHQ$aGFzaA");
        // The prefix is right, so the refusal must come from what follows it: 10 characters of
        // prefix and 400 more.
        QTest::newRow("far too long") << QByteArray("$argon2id$") + QByteArray(400, 'a');
    }
    void storedValuesThatAreNoHashNeverMatch()
    {
        QFETCH(QByteArray, stored);
        QVERIFY(!auth::PasswordHasher(auth::PasswordHasher::minimumCost()).verify(QStringLiteral("segredo123"), stored));
    }

    void policyCountsTrimmedCharacters_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("weak");
        QTest::newRow("seven") << QStringLiteral("abcdefg") << true;
        QTest::newRow("eight") << QStringLiteral("abcdefgh") << false;
        QTest::newRow("seven padded with blanks") << QStringLiteral("  abcdefg  ") << true;
        // Ten blanks would be enough by raw length, but nothing is left after trimming.
        QTest::newRow("blanks only") << QStringLiteral("          ") << true;
        QTest::newRow("inner blank counts") << QStringLiteral("abc defg") << false;
        // Exactly eight characters, four of them accented.
        QTest::newRow("accented letters count once") << QStringLiteral("acção-çã") << false;
        // Four characters outside the basic plane are eight UTF-16 units.
        QTest::newRow("four emoji are four characters") << QString::fromUtf8("\xF0\x9F\x94\x91\xF0\x9F\x94\x91\xF0\x9F\x94\x91\xF0\x9F\x94\x91") << true;
        QTest::newRow("empty") << QString() << true;
    }
    void policyCountsTrimmedCharacters()
    {
        QFETCH(QString, password);
        QFETCH(bool, weak);
        const std::optional<QString> weakness = auth::passwordWeakness(password);
        QCOMPARE(weakness.has_value(), weak);
        // The message is read just when one is expected, because an empty optional must not be
        // dereferenced.
        if (weak)
            QCOMPARE(*weakness, QStringLiteral("A palavra-passe deve ter pelo menos 8 caracteres."));
    }
};

QTEST_GUILESS_MAIN(PasswordHasherTest)
#include "password_hasher_test.moc"
