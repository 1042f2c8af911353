/*
 * Checks how a readable code is picked out of a JSON record and how UUIDs are told apart from such
 * codes. The two belong together: recordCode walks a list of keys in order and passes over a value
 * that is a UUID, so what isUuid accepts decides which key supplies the code. When no key yields a
 * usable value, the caller's fallback comes back. The last slot pins the default key list and the
 * default fallback.
 */
#include "core/domain/record_code.h"

#include <QTest>

// Test columns travel through QVariant, so Json has to be a declared metatype before addColumn and
// QFETCH can carry it.
Q_DECLARE_METATYPE(Json)

class RecordCodeTest : public QObject
{
    Q_OBJECT

private slots:
    void recognisesUuids_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<bool>("uuid");
        QTest::newRow("version 4") << Json("6f1c1a52-8d0e-4c4e-9f57-1d2b8b0f0c11") << true;
        QTest::newRow("upper case with blanks around") << Json("  6F1C1A52-8D0E-4C4E-9F57-1D2B8B0F0C11 ") << true;
        // The version and variant digits are not inspected; the 8-4-4-4-12 layout of hex digits is
        // enough.
        QTest::newRow("any version or variant") << Json("00000000-0000-0000-0000-000000000000") << true;
        QTest::newRow("without dashes") << Json("6f1c1a528d0e4c4e9f571d2b8b0f0c11") << false;
        QTest::newRow("braces") << Json("{6f1c1a52-8d0e-4c4e-9f57-1d2b8b0f0c11}") << false;
        QTest::newRow("letter beyond f") << Json("6f1c1a52-8d0e-4c4e-9f57-1d2b8b0f0c1g") << false;
        QTest::newRow("one digit short") << Json("6f1c1a52-8d0e-4c4e-9f57-1d2b8b0f0c1") << false;
        QTest::newRow("one digit more") << Json("6f1c1a52-8d0e-4c4e-9f57-1d2b8b0f0c111") << false;
        // The first line alone is a complete UUID, so this row fails if matching stops at a line
        // end instead of covering the whole text.
        QTest::newRow("line break after") << Json("6f1c1a52-8d0e-4c4e-9f57-1d2b8b0f0c11\nx") << false;
        QTest::newRow("null") << Json() << false;
        QTest::newRow("number") << Json(42) << false;
    }
    void recognisesUuids()
    {
        QFETCH(Json, value);
        QFETCH(bool, uuid);
        QCOMPARE(isUuid(value), uuid);
        // The QString overload must agree with the Json one. Null and number rows skip this step,
        // because get<std::string>() throws on them.
        if (value.is_string())
            QCOMPARE(isUuid(QString::fromStdString(value.get<std::string>())), uuid);
    }

    void findsTheCode_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("code");
        const QStringList defaults = defaultRecordCodeKeys();
        const QString dash = QStringLiteral("—");
        const char *uuid = "6f1c1a52-8d0e-4c4e-9f57-1d2b8b0f0c11";
        // The order of the key list decides, not the order in which the record was written.
        QTest::newRow("code first") << Json{{"number", "N-1"}, {"code", "C-1"}} << defaults << dash << QStringLiteral("C-1");
        // The four-letter text "null" counts as a missing value, just like a real JSON null, so
        // the search moves on to number.
        QTest::newRow("\"null\" code is skipped") << Json{{"code", "null"}, {"number", "CT-0001"}} << defaults << dash
                                                  << QStringLiteral("CT-0001");
        QTest::newRow("contract number before number")
            << Json{{"number", "N-1"}, {"contract_number", "CT-7"}} << defaults << dash << QStringLiteral("CT-7");
        QTest::newRow("reference last") << Json{{"reference", " REF-9 "}} << defaults << dash << QStringLiteral("REF-9");
        QTest::newRow("only a UUID gives the fallback") << Json{{"code", uuid}} << defaults << dash << dash;
        QTest::newRow("UUID skipped for the next key") << Json{{"code", uuid}, {"reference", "R-2"}} << defaults << dash
                                                       << QStringLiteral("R-2");
        // Three keys are tried here: code is blank, contract_number is null, and number finally
        // gives 7.
        QTest::newRow("blank and null skipped") << Json{{"code", "  "}, {"contract_number", nullptr}, {"number", "7"}}
                                                << defaults << dash << QStringLiteral("7");
        QTest::newRow("number value as text") << Json{{"code", 42}} << defaults << dash << QStringLiteral("42");
        QTest::newRow("null record") << Json() << defaults << dash << dash;
        // The list holds a record with a usable code, but the search does not descend into lists.
        QTest::newRow("list is no record") << Json::array({Json{{"code", "C-1"}}}) << defaults << dash << dash;
        QTest::newRow("empty record") << Json::object() << defaults << dash << dash;
        // The caller's keys replace the defaults instead of adding to them, so the code C-1 is
        // ignored.
        QTest::newRow("own keys") << Json{{"code", "C-1"}, {"client_code", "CL-3"}} << QStringList{QStringLiteral("client_code")}
                                  << QString() << QStringLiteral("CL-3");
        QTest::newRow("own keys, empty fallback") << Json{{"code", "C-1"}} << QStringList{QStringLiteral("client_code")}
                                                  << QString() << QString();
        QTest::newRow("own fallback") << Json::object() << defaults << QStringLiteral("Registo administrativo")
                                      << QStringLiteral("Registo administrativo");
    }
    void findsTheCode()
    {
        QFETCH(Json, record);
        QFETCH(QStringList, keys);
        QFETCH(QString, fallback);
        QFETCH(QString, code);
        QCOMPARE(recordCode(record, keys, fallback), code);
    }

    void defaultsToTheUsualKeysAndADash()
    {
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(defaultRecordCodeKeys(), (QStringList{QStringLiteral("code"), QStringLiteral("contract_number"),
                                                       QStringLiteral("number"), QStringLiteral("reference")}));
        // With both optional arguments left out, a null record gives the dash; the next check
        // shows that the default keys are used as well.
        QCOMPARE(recordCode(Json()), QStringLiteral("—"));
        QCOMPARE(recordCode(Json{{"number", "N-1"}}), QStringLiteral("N-1"));
    }
};

QTEST_GUILESS_MAIN(RecordCodeTest)
#include "record_code_test.moc"
