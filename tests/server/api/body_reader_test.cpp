/*
 * Checks how request bodies are read and refused, along with the phone and email rules. A
 * BodyReader takes a parsed body, its field readers note each refusal without throwing, and
 * check() then raises them together as one HttpError. A body that is not an object is refused
 * earlier, by the constructor.
 */
#include "server/api/body_reader.h"
#include "server/http/http_error.h"

#include <QtTest>

using namespace server;

class BodyReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // Blanks and dashes are dropped first: "84 123-45 67" becomes 841234567 and is stored with
    // +258 in front. A country code already typed is not added twice.
    void normalisesMozambicanPhones_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");   // "" = refused
        QTest::newRow("nine digits") << "841234567" << "+258841234567";
        QTest::newRow("blanks and dashes") << "84 123-45 67" << "+258841234567";
        QTest::newRow("with country code") << "258821234567" << "+258821234567";
        QTest::newRow("with plus") << "+258 87 123 4567" << "+258871234567";
        QTest::newRow("operator 88 does not exist") << "881234567" << "";
        QTest::newRow("fixed line") << "21123456" << "";
        QTest::newRow("too long") << "8412345678" << "";
        QTest::newRow("letters") << "84abc4567" << "";
        QTest::newRow("empty") << "" << "";
    }
    void normalisesMozambicanPhones()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // A refusal is an empty optional, turned here into a null QString, which Qt compares as
        // equal to the table's "".
        QCOMPARE(normaliseMozambicanPhone(typed).value_or(QString()), stored);
    }

    // Four fields have the wrong type or form, and loanId is absent but required by the true
    // argument. The messages come out in the order of the calls, while "ok" is trimmed and adds
    // none.
    void gathersEveryRefusal()
    {
        const Json body = Json::parse(R"({"name": 12, "count": 1.5, "flag": "yes", "clientId": "x", "ok": " texto "})");
        BodyReader reader(body);
        QCOMPARE(reader.text("ok", QStringLiteral("?")), std::optional<QString>(QStringLiteral("texto")));
        reader.text("name", QStringLiteral("Indique o nome."));
        reader.whole("count", QStringLiteral("Indique um número inteiro."));
        reader.flag("flag", QStringLiteral("Indique sim ou não."));
        reader.uuid("clientId", true);
        reader.uuid("loanId", true);
        try {
            reader.check();
            QFAIL("refusals were not raised");
        } catch (const HttpError &error) {
            QCOMPARE(error.status(), 422);
            QCOMPARE(error.body()["message"], Json::parse(R"(["Indique o nome.", "Indique um número inteiro.",
                "Indique sim ou não.", "clientId must be a UUID", "loanId must be a UUID"])"));
        }
    }

    // "A" is one character, below the minimum of 2. A single refusal gives message as a plain
    // string, where several give an array.
    void oneRefusalIsOneSentence()
    {
        const Json body = Json::parse(R"({"name": "A"})");
        BodyReader reader(body);
        reader.requiredText("name", 2, 160, QStringLiteral("Indique o nome (2 a 160 caracteres)."));
        try {
            reader.check();
            QFAIL("the short name passed");
        } catch (const HttpError &error) {
            QCOMPARE(error.body(), Json::parse(R"({"message": "Indique o nome (2 a 160 caracteres)."})"));
        }
    }

    // All four texts are valid JSON, so parsing succeeds and the refusal comes from the
    // constructor, with 400 rather than the 422 used for fields.
    void refusesBodiesThatAreNoObject()
    {
        for (const char *text : {"[]", "\"texto\"", "12", "null"}) {
            const Json body = Json::parse(text);
            try {
                BodyReader reader(body);
                QFAIL(text);
            } catch (const HttpError &error) {
                QCOMPARE(error.status(), 400);
            }
        }
    }

    // The refused addresses lack a dot in the domain, contain a blank, or have nothing before the
    // at sign.
    void recognisesEmailAddresses()
    {
        QVERIFY(isEmailAddress(QStringLiteral("ana@exemplo.co.mz")));
        QVERIFY(!isEmailAddress(QStringLiteral("ana@exemplo")));
        QVERIFY(!isEmailAddress(QStringLiteral("ana maria@exemplo.mz")));
        QVERIFY(!isEmailAddress(QStringLiteral("@exemplo.mz")));
    }
};

QTEST_GUILESS_MAIN(BodyReaderTest)
#include "body_reader_test.moc"
