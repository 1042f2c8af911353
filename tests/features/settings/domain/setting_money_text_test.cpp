/*
 * Checks both directions of money conversion: settingMoneyText() writes a Json amount with dots
 * between thousands and a comma before two decimals, and settingMoneyValue() reads such text back.
 * Text that is no amount is shown unchanged by the first and gives nullopt from the second.
 */
#include "features/settings/domain/setting_money_text.h"

#include <QTest>

// Lets these types be used as columns with addColumn() and QFETCH.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(std::optional<Json>)

class SettingMoneyTextTest : public QObject
{
    Q_OBJECT

private slots:
    void moneyText_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole amount") << Json(50000) << QStringLiteral("50.000,00");
        QTest::newRow("fraction") << Json(1234.5) << QStringLiteral("1.234,50");
        QTest::newRow("number as text") << Json("1234.5") << QStringLiteral("1.234,50");
        // 0.125 is exact in binary, so this is a true tie: it goes away from zero to 0,13, where
        // rounding half to even would give 0,12.
        QTest::newRow("rounded to the cent") << Json(0.125) << QStringLiteral("0,13");
        QTest::newRow("negative") << Json(-7.05) << QStringLiteral("-7,05");
        QTest::newRow("millions") << Json(1234567) << QStringLiteral("1.234.567,00");
        QTest::newRow("a word stays") << Json("muito") << QStringLiteral("muito");
        QTest::newRow("display form is no plain number") << Json("1.234,50") << QStringLiteral("1.234,50");
        QTest::newRow("none is empty") << Json() << QString();
    }
    void moneyText()
    {
        QFETCH(Json, value);
        QFETCH(QString, text);
        QCOMPARE(settingMoneyText(value), text);
    }

    void moneyValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<Json>>("value");
        QTest::newRow("with cents") << QStringLiteral("1.234,50") << std::optional<Json>(Json(1234.5));
        // Zero cents must give the integer 1234, not the real 1234.0.
        QTest::newRow("zero cents is whole") << QStringLiteral("1.234,00") << std::optional<Json>(Json(1234));
        QTest::newRow("grouped without comma") << QStringLiteral("1.234.567") << std::optional<Json>(Json(1234567));
        QTest::newRow("blanks ignored") << QStringLiteral(" 2 500,75 ") << std::optional<Json>(Json(2500.75));
        QTest::newRow("a word") << QStringLiteral("mil") << std::optional<Json>();
        QTest::newRow("empty") << QString() << std::optional<Json>();
    }
    void moneyValue()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<Json>, value);
        const std::optional<Json> read = settingMoneyValue(text);
        // Has to come first: a mismatch leaves the slot here, so read is known to hold a value
        // when it is dereferenced below.
        QCOMPARE(read.has_value(), value.has_value());
        if (value) {
            QCOMPARE(QString::fromStdString(read->dump()), QString::fromStdString(value->dump()));
            QCOMPARE(read->is_number_integer(), value->is_number_integer());
        }
    }

};

QTEST_GUILESS_MAIN(SettingMoneyTextTest)
#include "setting_money_text_test.moc"
