/*
 * Checks how CreditType::fromJson turns one JSON record into a code, a name and an active flag,
 * parsing each data row and comparing the result as a whole value.
 */
#include "features/credit/domain/credit_type.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class CreditTypeTest : public QObject
{
    Q_OBJECT

private slots:
    void fromJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("active");
        QTest::newRow("full record") << R"({"id": "x", "code": "agricola", "name": "Agrícola", "description": "d",
                                           "builtin": true, "active": true})"
                                     << u"agricola"_s << u"Agrícola"_s << true;
        QTest::newRow("false is inactive") << R"({"code": "pme", "name": "PME", "active": false})" << u"pme"_s << u"PME"_s
                                           << false;
        // A numeric code is converted to text, 7 becoming "7", and a missing name reads as an
        // empty string.
        QTest::newRow("absent active is active") << R"({"code": 7})" << u"7"_s << u""_s << true;
        // Of the values tried here, only the JSON boolean false makes a type inactive; the text
        // "false", null and an absent key leave it active.
        QTest::newRow("text false is still active") << R"({"active": "false"})" << u""_s << u""_s << true;
        QTest::newRow("null active is active") << R"({"active": null})" << u""_s << u""_s << true;
    }
    void fromJson()
    {
        QFETCH(QString, json);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, active);
        QCOMPARE(CreditType::fromJson(Json::parse(json.toStdString())), (CreditType{code, name, active}));
    }
};

QTEST_GUILESS_MAIN(CreditTypeTest)
#include "credit_type_test.moc"
