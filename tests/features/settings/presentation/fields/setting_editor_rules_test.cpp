/*
 * Tests the rules that decide how a setting is edited: which kind of editor it gets, whether its
 * label carries a mark, how many grid columns fit, and how text and stored value turn into each
 * other. Most cases use small fields made by the helper field(), so one property can be varied at
 * a time; one test runs real schema fields through the same choice. The two conversions go
 * opposite ways: typedSettingValue() turns typed text into JSON, and settingEditorText() turns
 * JSON into the text to show.
 */
#include "features/settings/domain/settings_schema.h"
#include "features/settings/presentation/fields/setting_editor_rules.h"

#include <QTest>

// Registered so that QTest::addColumn and QFETCH can carry these types in the test tables.
Q_DECLARE_METATYPE(SettingEditorKind)
Q_DECLARE_METATYPE(SettingField)
Q_DECLARE_METATYPE(Json)

namespace {

// Makes a field with just the properties these rules are tested on; the rest keep what
// SettingField starts with. The JSON type of the default matters: true makes a yes/no field, 100 a
// number, "" a text. The three flags are positional, in the order date, money, required, so a
// required field spells out the two before it.
SettingField field(const char *key, Json defaultValue, QStringList options = {}, bool date = false,
                   bool money = false, bool required = false)
{
    SettingField made;
    made.key = QString::fromLatin1(key);
    made.label = QStringLiteral("Rótulo");
    made.defaultValue = std::move(defaultValue);
    made.options = std::move(options);
    made.date = date;
    made.money = money;
    made.required = required;
    return made;
}

// Which options these are makes no difference to the tests; what counts is that the list is not
// empty.
const QStringList someOptions{QStringLiteral("A"), QStringLiteral("B")};

} // namespace

class SettingEditorRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows fix which property wins when several apply. A yes/no default beats options, options
    // beat a colour key, and a date beats both kinds of colour key; what matches none of these is
    // edited as text.
    void editorKind_data()
    {
        QTest::addColumn<SettingField>("field");
        QTest::addColumn<SettingEditorKind>("kind");
        QTest::newRow("yes/no default") << field("stripedTables", true) << SettingEditorKind::switchRow;
        // A boolean default decides on its own; the two options here are ignored.
        QTest::newRow("yes/no default wins over options")
            << field("showDate", false, someOptions) << SettingEditorKind::switchRow;
        QTest::newRow("options") << field("currency", "MZN", someOptions) << SettingEditorKind::dropdown;
        // The key ends in "Color", yet the options win and the value is picked from a list.
        QTest::newRow("options of a colour key") << field("sidebarColor", "#007AFF", someOptions)
                                                 << SettingEditorKind::dropdown;
        // "sidebarIconColors" ends in "Colors", so the suffix for single colours does not fit it.
        // It has an editor of its own, while "sidebarIconColor" in the next row is an ordinary
        // colour.
        QTest::newRow("icon colour list") << field("sidebarIconColors", "") << SettingEditorKind::iconColors;
        QTest::newRow("general icon colour") << field("sidebarIconColor", "") << SettingEditorKind::color;
        QTest::newRow("key ending in Color") << field("primaryColor", "#007AFF") << SettingEditorKind::color;
        // The date flag is stronger than the name of the key, here and for the icon list in the
        // next row.
        QTest::newRow("colour key that is a date") << field("accentColor", "", {}, true) << SettingEditorKind::date;
        QTest::newRow("icon list that is a date") << field("sidebarIconColors", "", {}, true)
                                                  << SettingEditorKind::date;
        // The suffix is matched with its capital C, so this key falls through to text.
        QTest::newRow("\"color\" in lower case is text") << field("watermarkcolor", "") << SettingEditorKind::text;
        QTest::newRow("text") << field("tradeName", "Minha instituição") << SettingEditorKind::text;
        QTest::newRow("number") << field("fontScale", 100) << SettingEditorKind::text;
        QTest::newRow("money") << field("minimumCredit", 1000, {}, false, true) << SettingEditorKind::text;
        QTest::newRow("date") << field("activityStartDate", "", {}, true) << SettingEditorKind::date;
    }
    void editorKind()
    {
        // This local variable hides the helper field() for the rest of the function; the tables
        // are filled in the _data functions, where the helper is visible.
        QFETCH(SettingField, field);
        QFETCH(SettingEditorKind, kind);
        QCOMPARE(settingEditorKind(field), kind);
    }

    // Made-up fields cannot show that the schema gives its fields the right defaults, options and
    // flags. These rows send real fields through the same rule, so a changed default type in the
    // schema shows up here.
    void schemaFieldsTakeTheirEditors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<SettingEditorKind>("kind");
        QTest::newRow("tradeName") << QStringLiteral("tradeName") << SettingEditorKind::text;
        QTest::newRow("palette") << QStringLiteral("palette") << SettingEditorKind::dropdown;
        QTest::newRow("sidebarIconColors") << QStringLiteral("sidebarIconColors") << SettingEditorKind::iconColors;
        QTest::newRow("sidebarIconColor") << QStringLiteral("sidebarIconColor") << SettingEditorKind::color;
        QTest::newRow("activityStartDate") << QStringLiteral("activityStartDate") << SettingEditorKind::date;
        QTest::newRow("minimumCredit") << QStringLiteral("minimumCredit") << SettingEditorKind::text;
    }
    void schemaFieldsTakeTheirEditors()
    {
        QFETCH(QString, key);
        QFETCH(SettingEditorKind, kind);
        const SettingField *schemaField = findSettingField(key);
        // Ends the test on an unknown key, before the pointer is dereferenced below.
        QVERIFY(schemaField);
        QCOMPARE(settingEditorKind(*schemaField), kind);
    }

    // A required field gets " *" after its label in text, colour and date editors: "Rótulo"
    // becomes "Rótulo *".
    void label_data()
    {
        QTest::addColumn<SettingField>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("required text") << field("tradeName", "", {}, false, false, true) << QStringLiteral("Rótulo *");
        QTest::newRow("optional text") << field("website", "") << QStringLiteral("Rótulo");
        QTest::newRow("required colour") << field("primaryColor", "", {}, false, false, true)
                                         << QStringLiteral("Rótulo *");
        QTest::newRow("required date") << field("activityStartDate", "", {}, true, false, true)
                                       << QStringLiteral("Rótulo *");
        // In this and the next two rows the field is required as well, but its editor is a switch,
        // a drop-down or the icon colour list, and those show the bare label.
        QTest::newRow("required switch: no mark") << field("showDate", true, {}, false, false, true)
                                                  << QStringLiteral("Rótulo");
        QTest::newRow("required drop-down: no mark") << field("currency", "MZN", someOptions, false, false, true)
                                                     << QStringLiteral("Rótulo");
        QTest::newRow("required icon colours: no mark") << field("sidebarIconColors", "", {}, false, false, true)
                                                        << QStringLiteral("Rótulo");
    }
    void label()
    {
        QFETCH(SettingField, field);
        QFETCH(QString, label);
        QCOMPARE(settingEditorLabel(field), label);
    }

    void multiLineKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("multiLine");
        // These five keys take several lines. The key serves as row name too, so a failure says
        // which one is meant.
        for (const char *key : {"legalText", "documentNotes", "requiredDocuments", "eligibility", "creditStates"})
            QTest::newRow(key) << QString::fromLatin1(key) << true;
        QTest::newRow("tradeName") << QStringLiteral("tradeName") << false;
        // A document text by name, yet it stays on a single line: the rule depends on the exact
        // key.
        QTest::newRow("documentHeader") << QStringLiteral("documentHeader") << false;
    }
    void multiLineKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, multiLine);
        QCOMPARE(isMultiLineSettingKey(key), multiLine);
    }

    // Both limits are inclusive. One column holds up to 499, two from 500 to 849, and three from
    // 850 on, with no fourth column at 1400.
    void gridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrow") << 320 << 1;
        QTest::newRow("just below 500") << 499 << 1;
        QTest::newRow("500") << 500 << 2;
        QTest::newRow("700") << 700 << 2;
        QTest::newRow("just below 850") << 849 << 2;
        QTest::newRow("850") << 850 << 3;
        QTest::newRow("wide") << 1400 << 3;
    }
    void gridColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(settingsGridColumns(width), columns);
    }

    // The kind of the stored value matters as much as its number: an integer
    // key refuses 12.0, so "12" must be stored as the integer 12.
    void typedValue_data()
    {
        // The default of the field, not the look of the text, decides how the text is read: "12"
        // becomes a number for fontScale, while " 12 " stays a string for tradeName.
        QTest::addColumn<SettingField>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Json>("stored");
        const SettingField number = field("fontScale", 100);
        const SettingField money = field("minimumCredit", 1000, {}, false, true);
        const SettingField text = field("tradeName", "");
        // A decimal comma is accepted in plain numbers, not just in amounts.
        QTest::newRow("twelve comma five") << number << QStringLiteral("12,5") << Json(12.5);
        QTest::newRow("twelve") << number << QStringLiteral("12") << Json(12);
        QTest::newRow("blanks around a number") << number << QStringLiteral(" 90 ") << Json(90);
        QTest::newRow("negative") << number << QStringLiteral("-3") << Json(-3);
        // Text that is no number is kept as a string instead of being dropped or turned into 0, so
        // the input is not lost.
        QTest::newRow("a word is kept as typed") << number << QStringLiteral("doze") << Json("doze");
        QTest::newRow("empty number is kept as text") << number << QString() << Json("");
        // Qt's own number parsing accepts "inf", but JSON has no way to write infinity, so the
        // word is stored as text.
        QTest::newRow("infinity is no number") << number << QStringLiteral("inf") << Json("inf");
        // In amounts the dot groups thousands and the comma starts the cents: "1.234,50" is
        // 1234.5. With ",00" the result is the integer 1234, as the next row shows.
        QTest::newRow("amount with cents") << money << QStringLiteral("1.234,50") << Json(1234.5);
        QTest::newRow("amount without cents") << money << QStringLiteral("1.234,00") << Json(1234);
        QTest::newRow("no amount") << money << QStringLiteral("abc") << Json("abc");
        // A text field keeps its blanks, whereas " 90 " above was trimmed because it was read as a
        // number.
        QTest::newRow("text stays text") << text << QStringLiteral(" 12 ") << Json(" 12 ");
    }
    void typedValue()
    {
        QFETCH(SettingField, field);
        QFETCH(QString, text);
        QFETCH(Json, stored);
        const Json value = typedSettingValue(field, text);
        // JSON equality would treat 12 and 12.0 as the same value. As text they differ, "12"
        // against "12.0", so the dumps are compared.
        QCOMPARE(QString::fromStdString(value.dump()), QString::fromStdString(stored.dump()));
        QCOMPARE(value.is_number_integer(), stored.is_number_integer());
    }

    // The value is given apart from the field, because the editor shows what is stored and not the
    // default: fontScale has 100 as its default and shows 110.
    void editorText_data()
    {
        QTest::addColumn<SettingField>("field");
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("text");
        // The money flag adds grouping and two decimals, so 1000 reads "1.000,00";
        // typedSettingValue() reads amounts in this same form.
        QTest::newRow("money in display form") << field("minimumCredit", 1000, {}, false, true) << Json(1000)
                                               << QStringLiteral("1.000,00");
        QTest::newRow("number") << field("fontScale", 100) << Json(110) << QStringLiteral("110");
        // Without the money flag a fraction is shown with a dot, although a comma is accepted when
        // typing.
        QTest::newRow("fraction") << field("dailyInterest", 0.1) << Json(0.1) << QStringLiteral("0.1");
        QTest::newRow("text") << field("tradeName", "") << Json("Caixa Norte") << QStringLiteral("Caixa Norte");
        // A null value shows as an empty editor, not as the word null.
        QTest::newRow("none") << field("tradeName", "") << Json() << QString();
    }
    void editorText()
    {
        QFETCH(SettingField, field);
        QFETCH(Json, value);
        QFETCH(QString, text);
        QCOMPARE(settingEditorText(field, value), text);
    }
};

// The rules are plain functions on values, so no GUI application is needed.
QTEST_GUILESS_MAIN(SettingEditorRulesTest)
#include "setting_editor_rules_test.moc"
