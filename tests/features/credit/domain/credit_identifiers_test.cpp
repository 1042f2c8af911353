/*
 * Checks how identifiers and rows are picked out of loosely shaped JSON. isCreditUuid judges a
 * text as it stands, while creditRecordIdentifier and creditClientIdentifier search an object for
 * the first value that passes and trim it. responseRows reduces a response to the objects it
 * holds. The tables keep the JSON as text and each test parses it, and a search that finds nothing
 * is expected to return an empty string.
 */
#include "features/credit/domain/credit_identifiers.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class CreditIdentifiersTest : public QObject
{
    Q_OBJECT

private slots:
    void uuid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isUuid");
        QTest::newRow("lower case") << u"0b6e3a8c-4f2d-4c1b-9a7e-5d3c2b1a0f9e"_s << true;
        // The version digit is 0 and the variant digit is F, so only the grouping and the
        // hexadecimal digits count, in either case.
        QTest::newRow("upper case, any version") << u"0B6E3A8C-4F2D-0C1B-FA7E-5D3C2B1A0F9E"_s << true;
        QTest::newRow("trailing space") << u"0b6e3a8c-4f2d-4c1b-9a7e-5d3c2b1a0f9e "_s << false;
        QTest::newRow("leading space") << u" 0b6e3a8c-4f2d-4c1b-9a7e-5d3c2b1a0f9e"_s << false;
        // In a regular expression, $ also matches before a final line feed, so a pattern that ends
        // in it would let this text through.
        QTest::newRow("trailing line feed") << u"0b6e3a8c-4f2d-4c1b-9a7e-5d3c2b1a0f9e\n"_s << false;
        QTest::newRow("no hyphens") << u"0b6e3a8c4f2d4c1b9a7e5d3c2b1a0f9e"_s << false;
        QTest::newRow("not hexadecimal") << u"0b6e3a8c-4f2d-4c1b-9a7e-5d3c2b1a0f9g"_s << false;
        QTest::newRow("braces") << u"{0b6e3a8c-4f2d-4c1b-9a7e-5d3c2b1a0f9e}"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void uuid()
    {
        QFETCH(QString, text);
        QFETCH(bool, isUuid);
        QCOMPARE(isCreditUuid(text), isUuid);
    }

    void recordIdentifier_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("identifier");
        QTest::newRow("under id") << R"({"id": "0b6e3a8c-4f2d-4c1b-9a7e-5d3c2b1a0f9e"})"
                                  << u"0b6e3a8c-4f2d-4c1b-9a7e-5d3c2b1a0f9e"_s;
        // The search follows its own list of keys: accountId is tried before id, although id
        // stands first in the object.
        QTest::newRow("key order wins over object order")
            << R"({"id": "11111111-1111-1111-1111-111111111111", "accountId": "22222222-2222-2222-2222-222222222222"})"
            << u"22222222-2222-2222-2222-222222222222"_s;
        // When a listed key holds an object, the search goes on inside it, and the spaces around
        // the UUID are removed.
        QTest::newRow("a listed key holding an object")
            << R"({"account_id": {"value": " 33333333-3333-3333-3333-333333333333 "}})"
            << u"33333333-3333-3333-3333-333333333333"_s;
        // The number under id is no UUID, so the first pass finds nothing, and a second pass
        // enters the nested object.
        QTest::newRow("second pass into an unlisted key, trimmed, case kept")
            << R"({"id": 12, "account": {"name": "Caixa", "id": " ABCDEF12-3456-7890-ABCD-EF1234567890 "}})"
            << u"ABCDEF12-3456-7890-ABCD-EF1234567890"_s;
        QTest::newRow("a listed key without a UUID does not stop the search")
            << R"({"uuid": "abc", "value": "44444444-4444-4444-4444-444444444444"})"
            << u"44444444-4444-4444-4444-444444444444"_s;
        QTest::newRow("lists are not searched")
            << R"({"rows": [{"id": "55555555-5555-5555-5555-555555555555"}]})" << QString();
        QTest::newRow("a number id") << R"({"id": 12})" << QString();
        // The text is a valid UUID, but the search only starts from an object.
        QTest::newRow("no object") << R"("66666666-6666-6666-6666-666666666666")" << QString();
    }
    void recordIdentifier()
    {
        QFETCH(QString, json);
        QFETCH(QString, identifier);
        QCOMPARE(creditRecordIdentifier(Json::parse(json.toStdString())), identifier);
    }

    void clientIdentifierLooksAtTheClientFirst()
    {
        // The record's own id is valid too, so a search in the general key order could return the
        // request instead of its client.
        const Json request = Json::parse(R"({"id": "77777777-7777-7777-7777-777777777777",
                                             "client_id": "88888888-8888-8888-8888-888888888888"})");
        QCOMPARE(creditClientIdentifier(request), u"88888888-8888-8888-8888-888888888888"_s);
        const Json nested = Json::parse(R"({"client": {"clientId": "99999999-9999-9999-9999-999999999999"}})");
        QCOMPARE(creditClientIdentifier(nested), u"99999999-9999-9999-9999-999999999999"_s);
    }

    void rows_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("count");
        // Five elements, of which two are objects: the number, the text and the null are dropped
        // without an error.
        QTest::newRow("a list keeps its objects") << R"([{"a": 1}, 2, "x", {"b": 2}, null])" << 2;
        QTest::newRow("an object's data list") << R"({"data": [{"a": 1}, [1]], "total": 1})" << 1;
        // Only a list under "data" is read, so rows under another key count as none.
        QTest::newRow("an object without data") << R"({"rows": [{"a": 1}]})" << 0;
        QTest::newRow("data that is no list") << R"({"data": {"a": 1}})" << 0;
        QTest::newRow("a text") << R"("x")" << 0;
    }
    void rows()
    {
        QFETCH(QString, json);
        QFETCH(int, count);
        // QCOMPARE needs both sides to have the same type, hence the cast of size() to int.
        QCOMPARE(int(responseRows(Json::parse(json.toStdString())).size()), count);
    }
};

QTEST_GUILESS_MAIN(CreditIdentifiersTest)
#include "credit_identifiers_test.moc"
