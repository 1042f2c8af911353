/*
 * Checks how a phone number written in different ways is classified, compared, hashed and
 * displayed. Qt Test runs a slot once for each row its matching _data function supplies, and the
 * rows pass through the PhoneNumber constructor as plain text. Equality and hashing are checked as
 * a pair, because the set test depends on the two agreeing.
 */
#include "core/domain/phone_number.h"

#include <QSet>
#include <QTest>

class PhoneNumberTest : public QObject
{
    Q_OBJECT

private slots:
    void recognisesMobileNumbers_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("mobile");
        QTest::newRow("bare") << QStringLiteral("841234567") << true;
        // Without the plus sign, the spaces and 258, the nine digits 841234567 remain, the same
        // number as in the bare row.
        QTest::newRow("country code") << QStringLiteral("+258 841 234 567") << true;
        QTest::newRow("82") << QStringLiteral("821234567") << true;
        QTest::newRow("87") << QStringLiteral("871234567") << true;
        // 81 and 88 lie just outside 82 and 87, so these rows pin both ends of the accepted
        // prefixes.
        QTest::newRow("81") << QStringLiteral("811234567") << false;
        QTest::newRow("88") << QStringLiteral("881234567") << false;
        QTest::newRow("landline") << QStringLiteral("21123456") << false;
        QTest::newRow("eight digits") << QStringLiteral("84123456") << false;
        QTest::newRow("other country code") << QStringLiteral("+351 841234567") << false;
        // U+0667 is a decimal digit to Unicode, so a test such as QChar::isDigit would count nine
        // digits here. The row requires ASCII digits.
        QTest::newRow("digits of another script are no digits") << QStringLiteral("84123456\u0667") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void recognisesMobileNumbers()
    {
        QFETCH(QString, raw);
        QFETCH(bool, mobile);
        QCOMPARE(PhoneNumber(raw).isMozambicanMobile(), mobile);
        // The original text must come back unchanged, also for rows that are not a mobile number.
        QCOMPARE(PhoneNumber(raw).raw(), raw);
    }

    void equalWhateverTheWriting_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("equal");
        QTest::newRow("spaces and dashes") << QStringLiteral("84 123 4567") << QStringLiteral("84-123-4567") << true;
        QTest::newRow("with and without 258") << QStringLiteral("841234567") << QStringLiteral("258841234567") << true;
        QTest::newRow("with and without +258") << QStringLiteral("+258 84 123 4567") << QStringLiteral("841234567") << true;
        QTest::newRow("landline by its digits") << QStringLiteral("21 123 456") << QStringLiteral("21123456") << true;
        QTest::newRow("different numbers") << QStringLiteral("841234567") << QStringLiteral("841234568") << false;
        QTest::newRow("other country code") << QStringLiteral("351841234567") << QStringLiteral("841234567") << false;
    }
    void equalWhateverTheWriting()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(bool, equal);
        QCOMPARE(PhoneNumber(left) == PhoneNumber(right), equal);
        // Equal values must hash alike under the same seed, or a QSet would keep both. Unequal
        // rows are left out because a hash collision is allowed.
        if (equal)
            QCOMPARE(qHash(PhoneNumber(left), 7), qHash(PhoneNumber(right), 7));
    }

    void oneEntryPerNumberInASet()
    {
        const QSet<PhoneNumber> numbers{PhoneNumber(QStringLiteral("841234567")),
                                        PhoneNumber(QStringLiteral("+258 84 123 4567")),
                                        PhoneNumber(QStringLiteral("258-84-123-4567")),
                                        PhoneNumber(QStringLiteral("821234567"))};
        // The first three spellings all reduce to 841234567 and share one entry; 821234567 is the
        // second.
        QCOMPARE(numbers.size(), 2);
    }

    void displaysMobilesGroupedAndOthersAsWritten_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("mobile") << QStringLiteral("84 1234567") << QStringLiteral("+258 84 123 4567");
        // The leading blank and the dashes stay in the display text, although comparison ignores
        // such characters.
        QTest::newRow("landline untouched") << QStringLiteral(" 21-123-456") << QStringLiteral(" 21-123-456");
    }
    void displaysMobilesGroupedAndOthersAsWritten()
    {
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        QCOMPARE(PhoneNumber(raw).display(), shown);
    }
};

QTEST_GUILESS_MAIN(PhoneNumberTest)
#include "phone_number_test.moc"
