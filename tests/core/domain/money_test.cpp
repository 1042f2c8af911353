/*
 * Pins down money held as whole cents: how it is displayed, typed, calculated and read from
 * records. Typed amounts are in meticais, so "1500" is 150000 cents, whereas integers in records
 * are already cents, so the same text there is 15,00 MT. Typed and record input that does not fit
 * throws an error with a fixed message, compared through failureOf. The free-form reader and the
 * rounding to cents return an empty optional instead.
 */
#include "core/domain/errors.h"
#include "core/domain/money.h"

#include <QLocale>
#include <QTest>
#include <concepts>
#include <functional>
#include <limits>

// These types are not known to QVariant by themselves, and the data tables pass their values
// through it.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<qint64>)

// A bare integer must never pass for money, nor compare with it.
static_assert(!std::is_convertible_v<qint64, Money>);
static_assert(!std::equality_comparable_with<Money, qint64>);
// A plain literal such as 5 is an int, not a qint64, so it could find a different conversion or
// overload; both types are checked.
static_assert(!std::equality_comparable_with<Money, int>);

// Readable failure messages for QCOMPARE.
char *toString(const Money &value)
{
    // QCOMPARE releases the returned text with delete[], and the buffer behind qPrintable ends
    // with this statement, so a copy from qstrdup is required.
    return qstrdup(qPrintable(value.toString()));
}

namespace {

const QString kInvalidAmount =
    QStringLiteral("FormatException: Use um montante positivo com até duas casas decimais, por exemplo 1.000,00.");
const QString kInvalidInteger = QStringLiteral("FormatException: Número inteiro inválido.");

// The text form of what `action` throws; empty when it throws nothing.
QString failureOf(const std::function<void()> &action)
{
    // Only exceptions derived from std::exception are turned into text; anything else passes
    // through to Qt Test. Comparing the result with the full expected message also fails when
    // nothing was thrown, since that gives an empty string.
    try {
        action();
    } catch (const std::exception &error) {
        return errorText(error);
    }
    return {};
}

// The two ends of the cents range. The negative end is one further from zero than the positive
// one, so kLeast cannot be negated within qint64.
constexpr qint64 kMost = std::numeric_limits<qint64>::max();
constexpr qint64 kLeast = std::numeric_limits<qint64>::min();

} // namespace

class MoneyTest : public QObject
{
    Q_OBJECT

private slots:
    void display_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("amount");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0,00");
        // The remainder needs padding to two digits: 5 cents are 0,05, not 0,5.
        QTest::newRow("cents below ten get a leading zero") << qint64(5) << QStringLiteral("0,05");
        QTest::newRow("cents from ten") << qint64(99) << QStringLiteral("0,99");
        QTest::newRow("one metical") << qint64(100) << QStringLiteral("1,00");
        QTest::newRow("thousands") << qint64(123456) << QStringLiteral("1.234,56");
        // -5 / 100 is 0 in integer division and carries no sign, so the minus has to be written
        // separately.
        QTest::newRow("sign before the digits") << qint64(-5) << QStringLiteral("-0,05");
        // -705 % 100 is -5 in C++; the sign must appear once, in front, and the decimals must
        // still be 05.
        QTest::newRow("negative decimals") << qint64(-705) << QStringLiteral("-7,05");
        QTest::newRow("negative thousands") << qint64(-100000) << QStringLiteral("-1.000,00");
        QTest::newRow("one thousand million") << qint64(100000000000) << QStringLiteral("1.000.000.000,00");
        QTest::newRow("largest typed amount") << qint64(999999999999) << QStringLiteral("9.999.999.999,99");
        QTest::newRow("largest 64-bit cents") << kMost << QStringLiteral("92.233.720.368.547.758,07");
        // Its magnitude does not fit in a signed 64-bit integer.
        QTest::newRow("smallest 64-bit cents") << kLeast << QStringLiteral("-92.233.720.368.547.758,08");
    }
    void display()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, amount);
        QCOMPARE(Money(cents).amount(), amount);
        // moneyAmount takes bare cents and must match amount(); toString adds the unit to the same
        // digits.
        QCOMPARE(moneyAmount(cents), amount);
        QCOMPARE(Money(cents).toString(), amount + QStringLiteral(" MT"));
    }

    void displayIgnoresTheInterfaceLanguage()
    {
        // A default-constructed QLocale copies the current default, which is kept here to be put
        // back.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString english = Money(123456789).toString();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Mozambique));
        const QString portuguese = Money(123456789).toString();
        // Restored before the comparisons, because a failing QCOMPARE returns from the function at
        // once and would leave the changed default to later tests.
        QLocale::setDefault(before);
        QCOMPARE(english, QStringLiteral("1.234.567,89 MT"));
        QCOMPARE(portuguese, english);
    }

    void parsesTypedAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("whole number") << QStringLiteral("1500") << qint64(150000);
        // The number of digits after a single dot decides its meaning: three make it a thousands
        // mark, so 1.500 is 1500 meticais, while one or two make it the decimal mark, so 1.50 is
        // 150 cents.
        QTest::newRow("dot and three digits groups thousands") << QStringLiteral("1.500") << qint64(150000);
        QTest::newRow("dot and two digits is the decimal mark") << QStringLiteral("1.50") << qint64(150);
        QTest::newRow("dot and one digit is the decimal mark") << QStringLiteral("1.5") << qint64(150);
        QTest::newRow("one thousand") << QStringLiteral("1.000") << qint64(100000);
        QTest::newRow("several groups") << QStringLiteral("1.234.567") << qint64(123456700);
        QTest::newRow("grouped with decimals") << QStringLiteral("1.500,00") << qint64(150000);
        // One decimal digit counts as tens of cents: 1,5 is 150 cents, not 105.
        QTest::newRow("comma decimal") << QStringLiteral("1,5") << qint64(150);
        QTest::newRow("five cents") << QStringLiteral("0,05") << qint64(5);
        // Ordinary blanks inside the number are dropped: 1 234,56 is read as 1234,56.
        QTest::newRow("blank as thousands separator") << QStringLiteral("1 234,56") << qint64(123456);
        QTest::newRow("many groups with decimals") << QStringLiteral("12.345.678,90") << qint64(1234567890);
        QTest::newRow("leading zeros") << QStringLiteral("007") << qint64(700);
        QTest::newRow("blanks before, inside and after") << QStringLiteral("  2 500  ") << qint64(250000);
        QTest::newRow("tab and line end trimmed") << QStringLiteral("\t2,5\n") << qint64(250);
        QTest::newRow("non-breaking spaces at the ends are trimmed")
            << QStringLiteral("\u00A01.000\u00A0") << qint64(100000);
        QTest::newRow("zero") << QStringLiteral("0") << qint64(0);
        // Ten digits before the decimal mark are the most accepted; with ,99 that gives the
        // largest amount, 999999999999 cents.
        QTest::newRow("ten integer digits") << QStringLiteral("9999999999") << qint64(999999999900);
        QTest::newRow("largest amount") << QStringLiteral("9999999999,99") << qint64(999999999999);
        QTest::newRow("largest amount grouped") << QStringLiteral("9.999.999.999,99") << qint64(999999999999);
    }
    void parsesTypedAmounts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        QCOMPARE(Money::parse(text), Money(cents));
        // moneyInput returns bare cents but must accept the same texts as Money::parse.
        QCOMPARE(moneyInput(text), cents);
    }

    void refusesOtherText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral("   ");
        QTest::newRow("negative") << QStringLiteral("-5");
        QTest::newRow("plus sign") << QStringLiteral("+5");
        // A comma is a decimal mark whatever follows it, so three digits after it are one too
        // many; they are not read as a thousands group.
        QTest::newRow("three decimals after a comma") << QStringLiteral("1,234");
        QTest::newRow("four digits after a dot") << QStringLiteral("1.2345");
        // With two dots neither can be a decimal mark, so each group after the first needs exactly
        // three digits.
        QTest::newRow("two dots, short groups") << QStringLiteral("1.2.3");
        QTest::newRow("two commas") << QStringLiteral("1,2,3");
        QTest::newRow("nothing before the comma") << QStringLiteral(",5");
        QTest::newRow("nothing after the comma") << QStringLiteral("5,");
        QTest::newRow("eleven integer digits") << QStringLiteral("12345678901");
        // Grouping marks do not count towards the limit: without them this has eleven integer
        // digits.
        QTest::newRow("one more than the largest") << QStringLiteral("10.000.000.000,00");
        // Non-breaking spaces are trimmed at the ends but not removed inside, unlike ordinary
        // blanks.
        QTest::newRow("non-breaking space inside") << QStringLiteral("2\u00A0500");
        QTest::newRow("narrow no-break space inside") << QStringLiteral("2\u202F500");
        QTest::newRow("letters") << QStringLiteral("abc");
        // What toString produces cannot be typed back as it stands, because the unit is refused.
        QTest::newRow("unit") << QStringLiteral("1.000,00 MT");
        QTest::newRow("exponent") << QStringLiteral("1e3");
        // Qt's isDigit also accepts digits of other scripts, so the reader has to be limited to 0
        // to 9.
        QTest::newRow("digits of another script") << QStringLiteral("\u0661\u0662");
        QTest::newRow("full-width digits") << QStringLiteral("\uFF11\uFF12");
        QTest::newRow("not a number word") << QStringLiteral("NaN");
        QTest::newRow("infinity word") << QStringLiteral("Infinity");
        QTest::newRow("line break inside") << QStringLiteral("1\n5");
    }
    void refusesOtherText()
    {
        QFETCH(QString, text);
        // The result is of no interest here; both entry points must fail with the same text.
        QCOMPARE(failureOf([&] { Money::parse(text); }), kInvalidAmount);
        QCOMPARE(failureOf([&] { moneyInput(text); }), kInvalidAmount);
    }

    void valueSemantics()
    {
        QCOMPARE(Money(5), Money(5));
        QVERIFY(Money(5) != Money(6));
        QVERIFY(Money(-1) < Money(0));
        // The ordering is strong: equal cents mean the same value, with no unordered case as there
        // is with double.
        QCOMPARE(Money(3) <=> Money(3), std::strong_ordering::equal);
        QCOMPARE(Money(2) <=> Money(3), std::strong_ordering::less);
        QCOMPARE(Money(150) + Money(-200), Money(-50));
        QCOMPARE(Money(150) - Money(200), Money(-50));
        // No initial value is given, so the sum also relies on a default Money being zero: 0 +
        // 1000 - 1 = 999.
        Money total;
        total += Money(1000);
        total -= Money(1);
        QCOMPARE(total, Money(999));
        QCOMPARE(Money().cents(), qint64(0));
    }

    void sumsWrapAtTheEndsOfTheRange()
    {
        // Defined behaviour at the 64-bit limits (the sanitizer build aborts
        // on any signed overflow).
        QCOMPARE(Money(kMost) + Money(1), Money(kLeast));
        // Going one below the smallest value comes round to the largest. Signed overflow is
        // undefined in C++, so the wrap must not be done with plain signed arithmetic.
        QCOMPARE(Money(kLeast) - Money(1), Money(kMost));
    }

    void recordValues_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("text");
        // A missing amount in a record is displayed as zero; the empty text further down is
        // refused instead.
        QTest::newRow("null counts as zero") << Json() << QStringLiteral("0,00 MT");
        QTest::newRow("integer") << Json(123456) << QStringLiteral("1.234,56 MT");
        QTest::newRow("negative integer") << Json(-5) << QStringLiteral("-0,05 MT");
        // Text in a record is an integer count of cents: 1500 is 15,00 MT. Typed input would read
        // the same characters as 1500 meticais.
        QTest::newRow("integer text") << Json("1500") << QStringLiteral("15,00 MT");
        QTest::newRow("signed text with blanks") << Json(" -42 ") << QStringLiteral("-0,42 MT");
        QTest::newRow("plus sign") << Json("+7") << QStringLiteral("0,07 MT");
        QTest::newRow("largest 64-bit text") << Json("9223372036854775807") << QStringLiteral("92.233.720.368.547.758,07 MT");
        // Unsigned storage is no reason to refuse a value; only one beyond the signed range is.
        QTest::newRow("unsigned within range") << Json(std::uint64_t(250)) << QStringLiteral("2,50 MT");
    }
    void recordValues()
    {
        QFETCH(Json, value);
        QFETCH(QString, text);
        QCOMPARE(money(value), text);
    }

    void refusesRecordValuesThatAreNoIntegers_data()
    {
        QTest::addColumn<Json>("value");
        QTest::newRow("real") << Json(12.5);
        // The stored kind counts, so a real is refused even when it has no fraction; accepting it
        // would let doubles in as cents.
        QTest::newRow("real without fraction") << Json(12.0);
        QTest::newRow("comma text") << Json("12,50");
        QTest::newRow("dotted text") << Json("12.0");
        QTest::newRow("empty text") << Json("");
        QTest::newRow("\"null\" text") << Json("null");
        // Accepted by readCents and moneyValue, but not here: only an optional sign and digits
        // form an integer text.
        QTest::newRow("exponent text") << Json("1e3");
        QTest::newRow("boolean") << Json(true);
        QTest::newRow("list") << Json::array({1});
        QTest::newRow("object") << Json::object({{"cents", 1}});
        // One past each end of the range: 2^63 here and -2^63 - 1 in the next row. The reader must
        // report overflow, not clamp or wrap.
        QTest::newRow("text beyond 64 bits") << Json("9223372036854775808");
        QTest::newRow("negative text beyond 64 bits") << Json("-9223372036854775809");
        // Forced into a signed type this would turn into -1 and show as -0,01 MT.
        QTest::newRow("unsigned beyond 64 bits") << Json(std::uint64_t(18446744073709551615ULL));
        QTest::newRow("NaN text") << Json("NaN");
    }
    void refusesRecordValuesThatAreNoIntegers()
    {
        QFETCH(Json, value);
        // Both functions share the rule and the message for these values; they differ on null,
        // which is tested apart.
        QCOMPARE(failureOf([&] { money(value); }), kInvalidInteger);
        QCOMPARE(failureOf([&] { intValue(value); }), kInvalidInteger);
    }

    void intValues_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<qint64>("number");
        QTest::newRow("integer") << Json(1250) << qint64(1250);
        QTest::newRow("negative integer") << Json(-3) << qint64(-3);
        QTest::newRow("integer text with blanks") << Json("  1200 ") << qint64(1200);
        QTest::newRow("signed text") << Json("-0") << qint64(0);
        // Reading the digits as a positive number first and negating afterwards would overflow
        // here, since 9223372036854775808 does not fit in qint64.
        QTest::newRow("smallest 64-bit text") << Json("-9223372036854775808") << kLeast;
    }
    void intValues()
    {
        QFETCH(Json, value);
        QFETCH(qint64, number);
        QCOMPARE(intValue(value), number);
    }

    void intValueOfNullFails()
    {
        // Unlike money(), which shows null as zero.
        QCOMPARE(failureOf([] { intValue(Json()); }), kInvalidInteger);
    }

    void freeFormValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("value");
        const auto none = std::optional<double>();
        QTest::newRow("grouped with comma decimals") << QStringLiteral("1.234,56") << std::optional<double>(1234.56);
        // The dot follows the same rule as in typed amounts: three digits after it mean thousands,
        // so this is 1000 and not 1.
        QTest::newRow("grouped thousands") << QStringLiteral("1.000") << std::optional<double>(1000.0);
        QTest::newRow("decimal dot") << QStringLiteral("1.5") << std::optional<double>(1.5);
        // Signs are accepted here, whereas Money::parse refuses both of them.
        QTest::newRow("negative comma decimal") << QStringLiteral("-2,5") << std::optional<double>(-2.5);
        QTest::newRow("exponent") << QStringLiteral("1e3") << std::optional<double>(1000.0);
        QTest::newRow("signed exponent") << QStringLiteral("25E-1") << std::optional<double>(2.5);
        QTest::newRow("plus sign") << QStringLiteral("+3") << std::optional<double>(3.0);
        QTest::newRow("leading dot") << QStringLiteral(".5") << std::optional<double>(0.5);
        QTest::newRow("trailing dot") << QStringLiteral("5.") << std::optional<double>(5.0);
        QTest::newRow("blanks removed") << QStringLiteral(" 1 000,50 ") << std::optional<double>(1000.5);
        // Neither the two-decimal limit nor the ten-digit limit of typed amounts applies to this
        // reader.
        QTest::newRow("more than two decimals") << QStringLiteral("0,125") << std::optional<double>(0.125);
        QTest::newRow("more than ten digits") << QStringLiteral("123456789012,5") << std::optional<double>(123456789012.5);
        // Underflow and overflow are treated differently: a value too close to zero becomes 0,
        // while 1e400 further down gives nothing.
        QTest::newRow("too small to represent reads as zero") << QStringLiteral("1e-400") << std::optional<double>(0.0);
        QTest::newRow("empty") << QString() << none;
        QTest::newRow("blank") << QStringLiteral("   ") << none;
        QTest::newRow("word") << QStringLiteral("abc") << none;
        QTest::newRow("two commas") << QStringLiteral("1,2,3") << none;
        QTest::newRow("non-breaking space inside") << QStringLiteral("2\u00A0500") << none;
        QTest::newRow("hexadecimal") << QStringLiteral("0x10") << none;
        QTest::newRow("unit") << QStringLiteral("10 MT") << none;
        // Nothing that is not finite reaches a caller's arithmetic.
        QTest::newRow("NaN") << QStringLiteral("NaN") << none;
        QTest::newRow("Infinity") << QStringLiteral("Infinity") << none;
        QTest::newRow("-Infinity") << QStringLiteral("-Infinity") << none;
        QTest::newRow("inf") << QStringLiteral("inf") << none;
        QTest::newRow("beyond the double range") << QStringLiteral("1e400") << none;
        // Overflow needs no exponent: 400 nines are close to 1e400, past the double limit of about
        // 1.8e308.
        QTest::newRow("many digits beyond the double range") << QString(400, QLatin1Char('9')) << none;
    }
    void freeFormValues()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, value);
        QCOMPARE(moneyValue(text), value);
    }

    void roundsToCents_data()
    {
        QTest::addColumn<double>("meticais");
        QTest::addColumn<std::optional<qint64>>("cents");
        const auto none = std::optional<qint64>();
        // 1234.56 has no exact double form, so the product with 100 may be slightly off; rounding
        // brings it to 123456 where cutting could lose a cent.
        QTest::newRow("whole cents") << 1234.56 << std::optional<qint64>(123456);
        // 0.125 is exact in binary, so this is a true tie at 12.5 cents and shows the direction of
        // rounding: 13, and -13 for the negative.
        QTest::newRow("half a cent away from zero") << 0.125 << std::optional<qint64>(13);
        QTest::newRow("negative half a cent away from zero") << -0.125 << std::optional<qint64>(-13);
        QTest::newRow("below half a cent") << 0.124 << std::optional<qint64>(12);
        QTest::newRow("zero") << 0.0 << std::optional<qint64>(0);
        // 1e16 meticais are 1e18 cents, below the limit of about 9.22e18; the next row reaches
        // 1e19 and is refused.
        QTest::newRow("large but representable") << 1e16 << std::optional<qint64>(1000000000000000000);
        QTest::newRow("beyond 64-bit cents") << 1e17 << none;
        QTest::newRow("beyond 64-bit negative cents") << -1e17 << none;
        // NaN fails each ordered comparison, so a range check written as "too small or too large"
        // would let it through.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << none;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << none;
    }
    void roundsToCents()
    {
        QFETCH(double, meticais);
        QFETCH(std::optional<qint64>, cents);
        QCOMPARE(roundedCents(meticais), cents);
    }

    void groupsThousands_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("grouped");
        QTest::newRow("empty stays empty") << QString() << QString();
        QTest::newRow("one digit") << QStringLiteral("1") << QStringLiteral("1");
        QTest::newRow("three digits stay") << QStringLiteral("123") << QStringLiteral("123");
        QTest::newRow("four digits") << QStringLiteral("1234") << QStringLiteral("1.234");
        QTest::newRow("six digits") << QStringLiteral("123456") << QStringLiteral("123.456");
        QTest::newRow("seven digits") << QStringLiteral("1234567") << QStringLiteral("1.234.567");
        QTest::newRow("leading zeros kept") << QStringLiteral("0001") << QStringLiteral("0.001");
        // Grouping counts characters from the right and does not look at them: seven split into 1,
        // 3 and 3.
        QTest::newRow("any characters alike") << QStringLiteral("abcdefg") << QStringLiteral("a.bcd.efg");
        // The minus takes up a place in the count: five characters split into "-1" and "234".
        QTest::newRow("a sign is a character too") << QStringLiteral("-1234") << QStringLiteral("-1.234");
    }
    void groupsThousands()
    {
        QFETCH(QString, digits);
        QFETCH(QString, grouped);
        QCOMPARE(groupThousands(digits), grouped);
    }
};

QTEST_GUILESS_MAIN(MoneyTest)
#include "money_test.moc"
