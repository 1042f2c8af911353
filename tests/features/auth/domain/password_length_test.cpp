/*
 * Checks that a password is trimmed, then measured in Unicode characters, and accepted from a
 * length of eight.
 */
#include "features/auth/domain/password_length.h"

#include <QTest>

class PasswordLengthTest : public QObject
{
    Q_OBJECT

private slots:
    void countsCharactersAfterTrimming_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("longEnough");
        QTest::newRow("eight letters") << QStringLiteral("segredo1") << 8 << true;
        // Tabs and line breaks are trimmed like spaces, which leaves seven of the eleven
        // characters.
        QTest::newRow("seven letters inside blanks") << QStringLiteral(" \t1234567 \n") << 7 << false;
        QTest::newRow("blanks only") << QStringLiteral("        ") << 0 << false;
        QTest::newRow("blank inside counts") << QStringLiteral("abc defg") << 8 << true;
        QTest::newRow("accented letters") << QStringLiteral("ãéíõúçâê") << 8 << true;
        // Seven characters, eleven UTF-16 units: short, as the server counts.
        QTest::newRow("four outside the BMP") << QStringLiteral("🔐🔐🔐🔐abc") << 7 << false;
        // Each of these takes two UTF-16 units, so QString::size() would give 16 here.
        QTest::newRow("eight outside the BMP") << QStringLiteral("🔐🔐🔐🔐🔐🔐🔐🔐") << 8 << true;
        // An unpaired surrogate has no partner to join, so it counts as one character: seven
        // letters and this one make eight.
        QTest::newRow("lone surrogate is one") << (QStringLiteral("abcdefg") + QChar(0xD800)) << 8 << true;
    }
    void countsCharactersAfterTrimming()
    {
        QFETCH(QString, password);
        QFETCH(int, length);
        QFETCH(bool, longEnough);
        QCOMPARE(passwordLength(password), length);
        QCOMPARE(isLongEnoughPassword(password), longEnough);
    }
};

QTEST_GUILESS_MAIN(PasswordLengthTest)
#include "password_length_test.moc"
