/*
 * Checks that requestFingerprint gives equal texts for equal requests and different ones once the
 * method, the path or a value in the body differs. The canonical JSON text is tested on its own
 * first: key order and blanks drop out, values stay. The data-driven test then holds one request
 * fixed and lets the rows vary the other.
 */
#include "server/api/fingerprint.h"

#include <QtTest>

using namespace server;

class FingerprintTest : public QObject
{
    Q_OBJECT

private slots:
    void canonicalJsonSortsKeysAtEveryDepth()
    {
        const Json body = Json::parse(R"({"b": 1, "a": {"z": [3, {"y": 1, "x": 2}], "c": null}})");
        // Objects inside arrays are sorted too, but the array keeps its own order: 3 stays before
        // the object. The null member is kept, not dropped.
        QCOMPARE(canonicalJson(body), std::string(R"({"a":{"c":null,"z":[3,{"x":2,"y":1}]},"b":1})"));
    }

    void fingerprints_data()
    {
        QTest::addColumn<QString>("otherMethod");
        QTest::addColumn<QString>("otherPath");
        QTest::addColumn<QString>("otherBody");
        QTest::addColumn<bool>("same");
        const QString body = QStringLiteral(R"({"amountCents": 1000, "loanId": "x"})");
        QTest::newRow("identical") << "POST" << "/v1/payments" << body << true;
        QTest::newRow("keys reordered, blanks added") << "POST" << "/v1/payments"
                                                      << R"({ "loanId":"x",   "amountCents":1000 })" << true;
        QTest::newRow("another amount") << "POST" << "/v1/payments" << R"({"amountCents": 1001, "loanId": "x"})"
                                        << false;
        // 1000.0 and 1000 are equal as numbers, so the fingerprint has to keep the number type
        // visible in its text.
        QTest::newRow("a real is not an integer") << "POST" << "/v1/payments"
                                                  << R"({"amountCents": 1000.0, "loanId": "x"})" << false;
        QTest::newRow("another path") << "POST" << "/v1/payments/x" << body << false;
        QTest::newRow("another method") << "PUT" << "/v1/payments" << body << false;
    }
    void fingerprints()
    {
        QFETCH(QString, otherMethod);
        QFETCH(QString, otherPath);
        QFETCH(QString, otherBody);
        QFETCH(bool, same);
        const QString first = requestFingerprint(Method::Post, "/v1/payments",
                                                 Json::parse(R"({"amountCents": 1000, "loanId": "x"})"));
        // methodFromName gives an optional that is dereferenced here, so a row must name a method
        // it knows.
        const QString second = requestFingerprint(*methodFromName(otherMethod.toStdString()), otherPath.toStdString(),
                                                  Json::parse(otherBody.toStdString()));
        QCOMPARE(first == second, same);
        QVERIFY(first.startsWith(QStringLiteral("POST /v1/payments ")));
    }

    void anEmptyBodyIsAnEmptyObject()
    {
        QCOMPARE(requestFingerprint(Method::Delete, "/v1/x", Json::object()),
                 requestFingerprint(Method::Delete, "/v1/x", Json::parse("{ }")));
    }
};

QTEST_GUILESS_MAIN(FingerprintTest)
#include "fingerprint_test.moc"
