/*
 * Checks the tolerant readers that turn loosely typed record values into numbers, text, flags and
 * nested records. A value that does not fit yields an empty optional, a fallback text, false or an
 * empty container, and none of these tests expects an exception. Whole numbers are read strictly,
 * while cents accept decimals and round them.
 */
#include "core/domain/json_reading.h"

#include <QTest>

Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<double>)

class JsonReadingTest : public QObject
{
    Q_OBJECT

private slots:
    void wholeNumbers_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<std::optional<qint64>>("whole");
        QTest::newRow("integer") << Json(12) << std::optional<qint64>(12);
        QTest::newRow("integer text") << Json("12") << std::optional<qint64>(12);
        QTest::newRow("signed text with blanks") << Json(" -7 ") << std::optional<qint64>(-7);
        // The stored kind decides, not the value: 12.0 is held as a real, so it is refused even
        // though it equals 12.
        QTest::newRow("12.0 is no whole number") << Json(12.0) << std::optional<qint64>();
        QTest::newRow("12.5") << Json(12.5) << std::optional<qint64>();
        QTest::newRow("text 12.0") << Json("12.0") << std::optional<qint64>();
        QTest::newRow("word") << Json("abc") << std::optional<qint64>();
        QTest::newRow("null text") << Json("null") << std::optional<qint64>();
        // This is 2^63, one more than the largest signed 64-bit value.
        QTest::newRow("beyond 64 bits") << Json("9223372036854775808") << std::optional<qint64>();
        // JSON integers may be stored unsigned. Converting 2^64 - 1 to a signed type without a
        // range check would give -1 instead of nothing.
        QTest::newRow("unsigned beyond 64 bits") << Json(std::uint64_t(18446744073709551615ULL)) << std::optional<qint64>();
        QTest::newRow("boolean") << Json(true) << std::optional<qint64>();
    }
    void wholeNumbers()
    {
        QFETCH(Json, value);
        QFETCH(std::optional<qint64>, whole);
        QCOMPARE(readWhole(value), whole);
    }

    void cents_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<std::optional<qint64>>("cents");
        QTest::newRow("whole number") << Json(12) << std::optional<qint64>(12);
        // Ties move away from zero on both sides: 0.5 becomes 1 and, in the next row, -2.5 becomes
        // -3. Rounding to even would give 0 and -2.
        QTest::newRow("half away from zero") << Json(0.5) << std::optional<qint64>(1);
        QTest::newRow("negative half away from zero") << Json(-2.5) << std::optional<qint64>(-3);
        QTest::newRow("numeric text") << Json("150.4") << std::optional<qint64>(150);
        // 2^53 + 1 has no exact double form. A detour through double would return
        // 9007199254740992, so integers must be read directly.
        QTest::newRow("large integer kept exact") << Json(qint64(9007199254740993)) << std::optional<qint64>(9007199254740993);
        QTest::newRow("blank is missing") << Json("") << std::optional<qint64>();
        QTest::newRow("\"null\" is missing") << Json("null") << std::optional<qint64>();
        QTest::newRow("NaN text refused") << Json("NaN") << std::optional<qint64>();
        QTest::newRow("infinity text refused") << Json("Infinity") << std::optional<qint64>();
        // 1e19 is above the signed 64-bit limit of about 9.22e18; converting such a double to an
        // integer is undefined, so the range must be checked first.
        QTest::newRow("beyond 64-bit cents") << Json(1e19) << std::optional<qint64>();
        QTest::newRow("exponent text") << Json("1e3") << std::optional<qint64>(1000);
    }
    void cents()
    {
        QFETCH(Json, value);
        QFETCH(std::optional<qint64>, cents);
        QCOMPARE(readCents(value), cents);
    }

    void texts_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("text");
        // Outer blanks are kept when there is other text; only a text made up entirely of blanks
        // gives the fallback.
        QTest::newRow("text as it is") << Json(" Ana ") << QStringLiteral(" Ana ");
        QTest::newRow("integer") << Json(42) << QStringLiteral("42");
        QTest::newRow("real keeps its decimals") << Json(12.0) << QStringLiteral("12.0");
        QTest::newRow("boolean") << Json(false) << QStringLiteral("false");
        QTest::newRow("null gives fallback") << Json() << QStringLiteral("—");
        QTest::newRow("blank gives fallback") << Json("   ") << QStringLiteral("—");
        QTest::newRow("\"null\" gives fallback") << Json("null") << QStringLiteral("—");
        QTest::newRow("UTF-8 text") << Json("Acção") << QStringLiteral("Acção");
    }
    void texts()
    {
        QFETCH(Json, value);
        QFETCH(QString, text);
        QCOMPARE(readValueText(value, QStringLiteral("—")), text);
    }

    void recordsAndLists()
    {
        const Json record = Json::parse(R"({"items":[{"a":1},2,{"b":2}],"flag":"true","on":true,"nested":{"x":1}})");
        // The list holds three entries, but the bare 2 is no object and is skipped, which leaves
        // two.
        QCOMPARE(readObjects(record, "items").size(), std::size_t(2));
        QCOMPARE(readObjects(record, "missing").size(), std::size_t(0));
        // Only a real boolean counts: the text "true" reads as false.
        QVERIFY(!readTrue(record, "flag"));
        QVERIFY(readTrue(record, "on"));
        QCOMPARE(readObject(record, "nested"), Json::parse(R"({"x":1})"));
        // A field of the wrong kind, here a list, gives an empty object just as callers would want
        // for iteration, not null.
        QCOMPARE(readObject(record, "items"), Json::object());
        // Looking up a name in something that is not an object gives null instead of throwing.
        QVERIFY(fieldOf(Json::array(), "a").is_null());
        QCOMPARE(readNumber(record, "missing"), std::optional<double>());
    }
};

QTEST_GUILESS_MAIN(JsonReadingTest)
#include "json_reading_test.moc"
