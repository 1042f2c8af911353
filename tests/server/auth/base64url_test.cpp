/*
 * Checks the base64url codec in both directions and the strictness of its decoder. Valid pairs
 * must encode and decode to each other exactly, and any other spelling in the second table must
 * give no value.
 */
#include "server/auth/base64url.h"

#include <QTest>

class Base64UrlTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrips_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // The eight bits of "f" fill one character and two bits of the next, whose other four bits
        // are zero.
        QTest::newRow("one byte, two characters") << QByteArray("f") << QByteArray("Zg");
        QTest::newRow("two bytes, three characters") << QByteArray("fo") << QByteArray("Zm8");
        QTest::newRow("three bytes, no remainder") << QByteArray("foo") << QByteArray("Zm9v");
        QTest::newRow("url-safe alphabet instead of + and /") << QByteArray("\xfb\xff\xbf", 3) << QByteArray("-_-_");
        QTest::newRow("JWT header") << QByteArray(R"({"alg":"HS256","typ":"JWT"})")
                                    << QByteArray("eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9");
    }
    void roundTrips()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        QCOMPARE(auth::base64UrlEncode(bytes), text);
        QCOMPARE(auth::base64UrlDecode(text), std::optional<QByteArray>(bytes));
    }

    void refusesOtherSpellings_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("padding") << QByteArray("Zg==");
        QTest::newRow("standard alphabet plus") << QByteArray("+/+/");
        QTest::newRow("blank inside") << QByteArray("Zm 9v");
        // One leftover character carries only six bits, too few for a byte.
        QTest::newRow("single trailing character") << QByteArray("Zm9vZ");
        // "Zg" and "Zh" differ only in the unused bits. Refusing the second leaves one accepted
        // spelling for the byte.
        QTest::newRow("stray bits after the last byte") << QByteArray("Zh");
        QTest::newRow("dot of a JWT") << QByteArray("Zm9v.Zm9v");
    }
    void refusesOtherSpellings()
    {
        QFETCH(QByteArray, text);
        // An empty optional means refusal, which differs from the empty byte array that empty text
        // decodes to.
        QCOMPARE(auth::base64UrlDecode(text), std::optional<QByteArray>());
    }
};

QTEST_GUILESS_MAIN(Base64UrlTest)
#include "base64url_test.moc"
