/*
 * Checks the messages the validators give for single settings and for a whole map. judged() looks
 * a key up in the schema and passes the typed text to validateSetting(), while the later slots
 * change a copy of defaultSettings() and read the list from validationErrors(). Since the defaults
 * give no errors, what those slots find comes from their own edits. Two further tables cover how a
 * bound is written in a message and how a stored value is turned into text.
 */
#include "features/settings/domain/default_settings.h"
#include "features/settings/domain/setting_validation.h"
#include "features/settings/domain/settings_schema.h"

#include <QTest>

// Needed for the Json columns of the credit limit table.
Q_DECLARE_METATYPE(Json)

using namespace Qt::Literals::StringLiterals;

namespace {

// Stands for a passing value: judged() returns it when the validator gives no message.
const QString kNoMessage;   // shown as "" in the tables

// An unknown key gives a marker text instead of a null dereference, so a renamed setting shows up
// as a failed row and cannot be mistaken for a passing one.
QString judged(const QString &key, const QString &text)
{
    const SettingField *field = findSettingField(key);
    if (!field)
        return u"(no field)"_s;
    return validateSetting(*field, text).value_or(kNoMessage);
}

} // namespace

class SettingValidationTest : public QObject
{
    Q_OBJECT

private slots:
    void validate_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString required = u"Campo obrigatório."_s;
        // Blanks alone count as empty, so a required field cannot be filled with spaces.
        QTest::newRow("required blank") << u"tradeName"_s << u"   "_s << required;
        QTest::newRow("required filled") << u"tradeName"_s << u" Banco "_s << kNoMessage;
        QTest::newRow("optional empty colour") << u"sidebarIconColor"_s << u""_s << kNoMessage;
        QTest::newRow("optional empty e-mail") << u"replyEmail"_s << u""_s << kNoMessage;
        // Emptiness is decided before the format: a blank optional time passes, although it is not
        // HH:mm.
        QTest::newRow("optional empty time") << u"quietStart"_s << u" "_s << kNoMessage;
        // The comma is read as a decimal sign, so this is the number 3.5 and the message asks for
        // a whole number. The next row shows that 3.0 is whole in spite of its decimals.
        QTest::newRow("integer key with a fraction") << u"interestRate"_s << u"3,5"_s
                                                     << u"Introduza um número inteiro."_s;
        QTest::newRow("integer key written 3.0") << u"interestRate"_s << u"3.0"_s << kNoMessage;
        QTest::newRow("real key takes a comma") << u"dailyInterest"_s << u"0,25"_s << kNoMessage;
        QTest::newRow("money takes cents") << u"minimumCredit"_s << u"1.000,50"_s << kNoMessage;
        // In money fields dots separate thousands, so this reads as 1500000.
        QTest::newRow("money grouped thousands") << u"maximumCredit"_s << u"1.500.000"_s << kNoMessage;
        QTest::newRow("below a year") << u"founded"_s << u"1899"_s << u"Mínimo: 1900.0."_s;
        // Bounds are inclusive: 2100 passes and 2101 is refused.
        QTest::newRow("upper bound inclusive") << u"founded"_s << u"2100"_s << kNoMessage;
        QTest::newRow("above a bound") << u"founded"_s << u"2101"_s << u"Máximo: 2100.0."_s;
        QTest::newRow("money minimum") << u"maximumCredit"_s << u"0"_s << u"Mínimo: 1,00."_s;
        QTest::newRow("not a number") << u"watermarkOpacity"_s << u"abc"_s << u"Introduza um número válido."_s;
        // The text has the form of a number but exceeds the range of a double, so it is refused as
        // invalid rather than compared with the bounds.
        QTest::newRow("not finite") << u"watermarkSize"_s << u"1e999"_s << u"Introduza um número válido."_s;
        QTest::newRow("money not finite") << u"latePenalty"_s << u"Infinity"_s << u"Introduza um número válido."_s;
        QTest::newRow("exponent") << u"watermarkSize"_s << u"3e2"_s << kNoMessage;
        QTest::newRow("negative below zero") << u"graceDays"_s << u"-1"_s << u"Mínimo: 0.0."_s;
        // Splitting at the semicolons leaves an empty part in the middle and another at the end,
        // and both are skipped. The blanks around "Simulador" and before its colour are ignored,
        // and lower-case hex digits are fine.
        QTest::newRow("icon colours with empty parts")
            << u"sidebarIconColors"_s << u"Clientes=#FF3B30;; Simulador= #34c759;"_s << kNoMessage;
        QTest::newRow("icon colours without colour") << u"sidebarIconColors"_s << u"Clientes=vermelho"_s
                                                     << u"Use Menu=#RRGGBB separados por \";\"."_s;
        QTest::newRow("icon colours without label") << u"sidebarIconColors"_s << u"=#FF3B30"_s
                                                     << u"Use Menu=#RRGGBB separados por \";\"."_s;
        QTest::newRow("nuit nine digits") << u"nuit"_s << u"123456789"_s << kNoMessage;
        QTest::newRow("nuit eight digits") << u"nuit"_s << u"12345678"_s << u"O NUIT deve conter 9 dígitos."_s;
        // These are nine digits in Unicode terms but not 0 to 9, so a check that accepts any digit
        // character would wrongly let them pass.
        QTest::newRow("nuit other digits") << u"nuit"_s << u"١٢٣٤٥٦٧٨٩"_s << u"O NUIT deve conter 9 dígitos."_s;
        QTest::newRow("e-mail") << u"email"_s << u"geral@banco.co.mz"_s << kNoMessage;
        QTest::newRow("e-mail without dot") << u"email"_s << u"geral@banco"_s << u"E-mail inválido."_s;
        // An optional address is judged as soon as it is filled; here the blank before the @ makes
        // it invalid.
        QTest::newRow("reply e-mail judged") << u"replyEmail"_s << u"a b@c.d"_s << u"E-mail inválido."_s;
        // The key begins with "email" but holds a switch, so the address rule must not be chosen
        // by that prefix.
        QTest::newRow("e-mail switch is no address") << u"emailEnabled"_s << u"true"_s << kNoMessage;
        // Without blanks and hyphens this is +258 and the nine digits 841234567. The next row
        // shows that the prefix may be left out.
        QTest::newRow("phone with blanks and hyphens") << u"phone"_s << u"+258 84-123 4567"_s << kNoMessage;
        QTest::newRow("phone without prefix") << u"phone"_s << u"841234567"_s << kNoMessage;
        QTest::newRow("phone eight digits") << u"phone"_s << u"84123456"_s << u"Use +258 seguido de 9 dígitos."_s;
        QTest::newRow("website https") << u"website"_s << u"https://banco.co.mz"_s << kNoMessage;
        QTest::newRow("website http passes") << u"website"_s << u"http://banco.co.mz/a"_s << kNoMessage;
        QTest::newRow("website ftp") << u"website"_s << u"ftp://banco.co.mz"_s << u"Use um endereço https:// válido."_s;
        QTest::newRow("website without host") << u"website"_s << u"banco.co.mz"_s
                                              << u"Use um endereço https:// válido."_s;
        QTest::newRow("colour") << u"primaryColor"_s << u"#0078d4"_s << kNoMessage;
        QTest::newRow("colour short") << u"primaryColor"_s << u"#07F"_s
                                      << u"Use uma cor hexadecimal, por exemplo #0078D4."_s;
        QTest::newRow("backup at 24:00") << u"backupTime"_s << u"24:00"_s << u"Use HH:mm (00:00 a 23:59)."_s;
        QTest::newRow("backup at 23:59") << u"backupTime"_s << u"23:59"_s << kNoMessage;
        // The hour needs two digits, so 08:00 would be the accepted form.
        QTest::newRow("quiet end one digit hour") << u"quietEnd"_s << u"8:00"_s << u"Use HH:mm (00:00 a 23:59)."_s;
        QTest::newRow("date flag adds no rule") << u"activityStartDate"_s << u"qualquer"_s << kNoMessage;
    }
    void validate()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(judged(key, text), message);
    }

    void limitText_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("bound");
        QTest::addColumn<QString>("text");
        // Bounds are doubles, and outside money fields they keep a decimal even when whole. That
        // is why the messages above end in "1900.0".
        QTest::newRow("whole number keeps a fraction") << u"founded"_s << 1900.0 << u"1900.0"_s;
        QTest::newRow("half") << u"founded"_s << 0.5 << u"0.5"_s;
        QTest::newRow("money") << u"maximumCredit"_s << 1.0 << u"1,00"_s;
        QTest::newRow("money thousands") << u"maximumCredit"_s << 250000.0 << u"250.000,00"_s;
        QTest::newRow("money half cent away from zero") << u"maximumCredit"_s << 0.125 << u"0,13"_s;
    }
    void limitText()
    {
        QFETCH(QString, key);
        QFETCH(double, bound);
        QFETCH(QString, text);
        // The lookup result is dereferenced directly, so each key in the table must be a schema
        // field.
        QCOMPARE(settingLimitText(*findSettingField(key), bound), text);
    }

    void valueText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << u"null"_s << u""_s;
        // Blanks inside the quotes are kept; turning a value into text does not trim it.
        QTest::newRow("text") << u"\" a \""_s << u" a "_s;
        QTest::newRow("true") << u"true"_s << u"true"_s;
        QTest::newRow("integer") << u"12"_s << u"12"_s;
        QTest::newRow("real") << u"0.1"_s << u"0.1"_s;
        QTest::newRow("whole real") << u"12.0"_s << u"12.0"_s;
    }
    void valueText()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        // Parsing real JSON keeps 12 an integer and 12.0 a real, a difference the expected texts
        // depend on.
        QCOMPARE(settingValueText(Json::parse(json.toStdString())), text);
    }

    void errorsInSchemaOrder()
    {
        Json settings = defaultSettings();
        // The edits are made in a different order from the expected list, so the result must
        // follow the schema and not the order of the changes.
        settings["backupTime"] = "25:00";
        settings["tradeName"] = " ";
        settings["founded"] = 1800;
        settings.erase("nuit");   // missing counts as empty
        const std::vector<SettingMessage> expected{
            {u"tradeName"_s, u"Campo obrigatório."_s},
            {u"nuit"_s, u"Campo obrigatório."_s},
            {u"founded"_s, u"Mínimo: 1900.0."_s},
            {u"backupTime"_s, u"Use HH:mm (00:00 a 23:59)."_s},
        };
        QCOMPARE(validationErrors(settings), expected);
    }

    void creditLimits_data()
    {
        QTest::addColumn<Json>("minimum");
        QTest::addColumn<Json>("maximum");
        QTest::addColumn<QString>("message");
        QTest::newRow("equal limits pass") << Json(5000) << Json(5000) << kNoMessage;
        // 4999.5 is just below 5000, so the limits are compared with their fraction; cut or
        // rounded to whole numbers the case would be less clear.
        QTest::newRow("maximum below minimum") << Json(5000) << Json(4999.5)
                                               << u"O máximo deve ser superior ao mínimo."_s;
        // 0 is also below the field's own minimum of 1,00, yet the message about the pair is the
        // one reported.
        QTest::newRow("replaces the field's own message") << Json(5000) << Json(0)
                                                          << u"O máximo deve ser superior ao mínimo."_s;
        // With the minimum taken as 0, a maximum of 1 is in order. The slot looks only at
        // maximumCredit, so a message for the unreadable minimum itself does not matter here.
        QTest::newRow("unreadable minimum counts as 0") << Json("muito") << Json(1) << kNoMessage;
        QTest::newRow("text numbers are read") << Json("700") << Json("600")
                                               << u"O máximo deve ser superior ao mínimo."_s;
    }
    void creditLimits()
    {
        QFETCH(Json, minimum);
        QFETCH(Json, maximum);
        QFETCH(QString, message);
        Json settings = defaultSettings();
        settings["minimumCredit"] = minimum;
        settings["maximumCredit"] = maximum;
        QString found;
        for (const SettingMessage &entry : validationErrors(settings)) {
            // Other entries are skipped, and found stays empty when maximumCredit has no message,
            // which matches kNoMessage.
            if (entry.key == u"maximumCredit")
                found = entry.message;
        }
        QCOMPARE(found, message);
    }
};

QTEST_GUILESS_MAIN(SettingValidationTest)
#include "setting_validation_test.moc"
