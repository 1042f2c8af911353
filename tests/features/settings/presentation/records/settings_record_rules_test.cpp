/*
 * Tests the rules behind the record dialog as plain functions, with no widgets involved. They
 * follow a record through its life: reading the list, deciding which fields are fixed or have
 * choices, giving the opening texts, judging what was typed and writing it back. The lists come
 * from the default settings, with small changes where a rule needs a certain starting value. A
 * position in a list identifies the record under edit throughout, and its absence means a new one.
 */
#include "features/settings/domain/default_settings.h"
#include "features/settings/domain/setting_money_text.h"
#include "features/settings/presentation/records/settings_record_rules.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(Json)

namespace {

// Shared by several rows below and compared in full, so a change of wording in the rules has to be
// repeated here.
const QString invalidValue = QStringLiteral("Introduza um valor válido.");
const QString identifierShape = QStringLiteral("Use 2–16 letras maiúsculas, números ou hífen.");

// Returns the list by value, so a test can alter its own copy without affecting another.
Json listOf(const char *key)
{
    return defaultSettings().at(key);
}

// The default sequences with the one under edit at next 5.
Json sequencesAtFive()
{
    Json list = listOf("sequences");
    list[2]["next"] = "5";
    return list;
}

} // namespace

class SettingsRecordRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives one typed text, the record it belongs to and the list around it, because some
    // rules look at the other records or at the old value.
    void judgesTypedValues_data()
    {
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");   // -1: a new record
        QTest::addColumn<Json>("list");
        QTest::addColumn<QString>("message");   // empty: accepted

        const Json branches = listOf("branches");
        const Json accounts = listOf("accounts");
        const Json sequences = sequencesAtFive();
        const Json workflow = listOf("workflow");
        const Json templates = listOf("templates");
        // Shorthand for "no message", so accepted rows read differently from refused ones.
        const QString none;

        QTest::newRow("blank name") << u"branches"_s << u"name"_s << u"   "_s << 0 << branches
                                    << u"Campo obrigatório."_s;
        QTest::newRow("default phone") << u"branches"_s << u"phone"_s << u"+258 00 000 0000"_s << 0 << branches << none;
        // Only seven digits once the spaces are left out, where nine are needed.
        QTest::newRow("short phone") << u"branches"_s << u"phone"_s << u"84 123 45"_s << 0 << branches
                                     << u"Use +258 seguido de 9 dígitos."_s;
        // The prefix may be left out and hyphens are allowed as separators: 84-123-4567 holds the
        // nine digits.
        QTest::newRow("phone with hyphens") << u"branches"_s << u"phone"_s << u"84-123-4567"_s << -1 << branches << none;
        QTest::newRow("lower-case code") << u"branches"_s << u"code"_s << u"sed"_s << -1 << branches << identifierShape;
        // The same text is judged twice. As a new record it collides with the existing SED; in the
        // "own code kept" row it sits at that record's own position and passes, since a record
        // must not clash with itself.
        QTest::newRow("code of another branch") << u"branches"_s << u"code"_s << u"SED"_s << -1 << branches
                                                << u"Este identificador já existe."_s;
        QTest::newRow("own code kept") << u"branches"_s << u"code"_s << u"SED"_s << 0 << branches << none;
        QTest::newRow("new code") << u"branches"_s << u"code"_s << u"AG-02"_s << -1 << branches << none;
        QTest::newRow("one-letter code") << u"accounts"_s << u"code"_s << u"C"_s << -1 << accounts << identifierShape;
        // One more than the 16 characters allowed; the one-letter row above falls one short of the
        // minimum of 2.
        QTest::newRow("seventeen characters") << u"accounts"_s << u"code"_s << u"ABCDEFGHIJKLMNOPQ"_s << -1 << accounts
                                              << identifierShape;
        QTest::newRow("account code taken") << u"accounts"_s << u"code"_s << u"CX-SED"_s << -1 << accounts
                                            << u"Este identificador já existe."_s;
        // The list under test has 5 stored at position 2, and 3 is lower. Going back could hand
        // out a number that was already used.
        QTest::newRow("next goes back") << u"sequences"_s << u"next"_s << u"3"_s << 2 << sequences
                                        << u"A sequência não pode retroceder."_s;
        QTest::newRow("next not whole") << u"sequences"_s << u"next"_s << u"5.5"_s << 2 << sequences << invalidValue;
        QTest::newRow("next zero") << u"sequences"_s << u"next"_s << u"0"_s << 2 << sequences << invalidValue;
        QTest::newRow("next negative") << u"sequences"_s << u"next"_s << u"-7"_s << 2 << sequences << invalidValue;
        QTest::newRow("next not a number") << u"sequences"_s << u"next"_s << u"seis"_s << 2 << sequences << invalidValue;
        // Compared as a number, 7 against 5, and not as text, where "007" would sort before "5".
        QTest::newRow("next with zeros") << u"sequences"_s << u"next"_s << u"007"_s << 2 << sequences << none;
        // Equal to the stored value is allowed, so saving the record without touching this field
        // works.
        QTest::newRow("next same") << u"sequences"_s << u"next"_s << u"5"_s << 2 << sequences << none;
        // A next that was never a number counts as 1, so any valid number passes.
        QTest::newRow("next over unreadable") << u"sequences"_s << u"next"_s << u"1"_s << 0
                                              << [] {
                                                     Json list = listOf("sequences");
                                                     // The row passes position 0, so this is the old
                                                     // value the rule reads. With it counted as 1, the
                                                     // typed 1 is not a step back.
                                                     list[0]["next"] = "x";
                                                     return list;
                                                 }()
                                              << none;
        QTest::newRow("prefix lower-case") << u"sequences"_s << u"prefix"_s << u"cre"_s << 2 << sequences << identifierShape;
        // PED is the prefix of a different sequence. Prefixes must be unique just like codes, and
        // the row above shows that they share the shape rule too.
        QTest::newRow("prefix of another") << u"sequences"_s << u"prefix"_s << u"PED"_s << 2 << sequences
                                           << u"Este identificador já existe."_s;
        // Amounts are typed with dots between thousands and a comma before the cents.
        QTest::newRow("limit typed") << u"workflow"_s << u"limit"_s << u"50.000,00"_s << 0 << workflow << none;
        QTest::newRow("limit not a number") << u"workflow"_s << u"limit"_s << u"muito"_s << 0 << workflow << invalidValue;
        QTest::newRow("limit negative") << u"workflow"_s << u"limit"_s << u"-5"_s << 0 << workflow << invalidValue;
        // The braces enclose a name that is not among the known variables, so the whole text is
        // refused.
        QTest::newRow("unknown variable") << u"templates"_s << u"body"_s << u"Caro {nome}"_s << 0 << templates
                                          << u"A mensagem contém variáveis desconhecidas."_s;
        QTest::newRow("known variables") << u"templates"_s << u"body"_s << u"Olá {cliente}, {valor} MZN"_s << 0 << templates
                                         << none;
        // Braces with nothing between them name no variable, so they do not count as an unknown
        // one.
        QTest::newRow("empty braces are text") << u"messages"_s << u"body"_s << u"Olá {} {cliente}"_s << 0
                                               << listOf("messages") << none;
        // With no special rule for the field, text that is not blank is enough.
        QTest::newRow("free text") << u"signers"_s << u"name"_s << u"Ana Cossa"_s << 0 << listOf("signers") << none;
    }

    void judgesTypedValues()
    {
        QFETCH(QString, listKey);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(Json, list);
        QFETCH(QString, message);
        // The conditional needs a common type for both branches, hence the explicit optional
        // around the position.
        const std::optional<int> at = position < 0 ? std::nullopt : std::optional<int>(position);
        // One label serves all rows, as none of the expected messages contains it.
        const std::optional<QString> problem =
            validateRecordField(listKey, field, QStringLiteral("Contacto"), text, at, list);
        // No problem comes back as an empty optional, which is turned into the empty text the
        // table uses for "accepted".
        QCOMPARE(problem.value_or(QString()), message);
    }

    // Choices depend on the list as well as on the field, and their order is compared too. An
    // empty result means that the field is typed freely.
    void choicesPerField_data()
    {
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("choices");

        QTest::newRow("roles of the draft") << u"workflow"_s << u"role"_s
                                            << QStringList{u"Gestor"_s, u"Operador"_s, u"Avalista"_s};
        // A user's branch is picked from the codes of the branches in the same settings, which by
        // default hold just SED.
        QTest::newRow("branch codes") << u"users"_s << u"branch"_s << QStringList{u"SED"_s};
        QTest::newRow("branch status") << u"branches"_s << u"status"_s << QStringList{u"Activa"_s, u"Inactiva"_s};
        QTest::newRow("account status") << u"accounts"_s << u"status"_s << QStringList{u"Activa"_s, u"Inactiva"_s};
        // Branches and accounts use the feminine pair above. Users get the masculine form and a
        // third state for blocked.
        QTest::newRow("other status") << u"users"_s << u"status"_s << QStringList{u"Activo"_s, u"Inactivo"_s, u"Bloqueado"_s};
        QTest::newRow("active") << u"templates"_s << u"active"_s << QStringList{u"Sim"_s, u"Não"_s};
        QTest::newRow("required") << u"workflow"_s << u"required"_s << QStringList{u"Sim"_s, u"Não"_s};
        QTest::newRow("channel") << u"messages"_s << u"channel"_s << QStringList{u"SMS"_s, u"E-mail"_s, u"Interna"_s};
        QTest::newRow("currency") << u"accounts"_s << u"currency"_s << QStringList{u"MZN"_s, u"USD"_s, u"ZAR"_s};
        QTest::newRow("type") << u"accounts"_s << u"type"_s << QStringList{u"Caixa"_s, u"Banco"_s, u"Carteira móvel"_s};
        QTest::newRow("free text") << u"branches"_s << u"name"_s << QStringList{};
    }

    void choicesPerField()
    {
        QFETCH(QString, listKey);
        QFETCH(QString, field);
        QFETCH(QStringList, choices);
        QCOMPARE(recordFieldChoices(listKey, field, defaultSettings()), choices);
    }

    // The field alone does not decide: "code" is fixed in branches but free in accounts.
    void identifyingFieldsStayFixedOnlyWhenEditing_data()
    {
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("whenEditing");

        QTest::newRow("document") << u"signers"_s << u"document"_s << true;
        QTest::newRow("stage") << u"workflow"_s << u"stage"_s << true;
        QTest::newRow("event") << u"messages"_s << u"event"_s << true;
        QTest::newRow("branch code") << u"branches"_s << u"code"_s << true;
        QTest::newRow("account code") << u"accounts"_s << u"code"_s << false;
        QTest::newRow("name") << u"branches"_s << u"name"_s << false;
    }

    void identifyingFieldsStayFixedOnlyWhenEditing()
    {
        QFETCH(QString, listKey);
        QFETCH(QString, field);
        QFETCH(bool, whenEditing);
        QCOMPARE(isRecordFieldReadOnly(listKey, field, false), whenEditing);
        // A new record has to be given its identifying texts, so nothing in these rows may be
        // locked while adding.
        QVERIFY(!isRecordFieldReadOnly(listKey, field, true));
    }

    // Covers both ways to open: on an existing record, whose amounts are shown formatted, and on a
    // new one, where the texts start empty.
    void opensWithTheRecordsTexts()
    {
        const Json workflow = listOf("workflow");
        // Position 3 counts from zero, so this is the fourth approval stage.
        const RecordValues values = initialRecordValues(
            workflow, 3, {QStringLiteral("stage"), QStringLiteral("limit"), QStringLiteral("required")});
        QCOMPARE(values.value(u"stage"_s), u"Aprovação / rejeição"_s);
        QCOMPARE(values.value(u"limit"_s), u"500.000,00"_s);
        QCOMPARE(values.value(u"required"_s), u"Sim"_s);

        const RecordValues fresh = initialRecordValues(workflow, std::nullopt, {u"stage"_s, u"limit"_s});
        QCOMPARE(fresh.value(u"stage"_s), QString());
        QCOMPARE(fresh.value(u"limit"_s), QString());
    }

    // Follows an amount from typing to storage and back to display. 1.234,56 is stored as 1234.56,
    // then shown as 1.234,56 again.
    void storesTypedLimitsAsPlainNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");

        // Cents that are zero are dropped in storage and come back on display.
        QTest::newRow("whole") << u"50.000,00"_s << u"50000"_s << u"50.000,00"_s;
        QTest::newRow("cents") << u"1.234,56"_s << u"1234.56"_s << u"1.234,56"_s;
        // Text that is no amount is stored unchanged rather than lost or turned into zero.
        QTest::newRow("unreadable kept") << u"muito"_s << u"muito"_s << u"muito"_s;
    }

    void storesTypedLimitsAsPlainNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        Json list = listOf("workflow");
        applyRecordValues(list, 0, {u"limit"_s}, {{u"limit"_s, typed}});
        // The stored value is text, not a JSON number, so the comparison wraps a string.
        QCOMPARE(list[0].at("limit"), Json(stored.toStdString()));
        QCOMPARE(settingMoneyText(list[0].at("limit")), shown);
    }

    // Editing changes the record in place. Building a new one from the dialog's fields would lose
    // the code and the region, which are not among the fields passed.
    void editingKeepsFieldsTheDialogDoesNotShow()
    {
        Json list = listOf("branches");
        list[0]["region"] = "Sul";
        applyRecordValues(list, 0, {u"name"_s, u"phone"_s}, {{u"name"_s, u"Sede central"_s}, {u"phone"_s, u"+258 84 000 0000"_s}});
        QCOMPARE(list.size(), std::size_t(1));
        QCOMPARE(list[0].at("code"), Json("SED"));
        QCOMPARE(list[0].at("name"), Json("Sede central"));
        QCOMPARE(list[0].at("region"), Json("Sul"));
    }

    // Adding appends a record made of the listed fields alone.
    void addingStoresOnlyTheDialogsFields()
    {
        Json list = listOf("accounts");
        const QStringList fields{u"code"_s, u"name"_s, u"type"_s, u"currency"_s, u"status"_s};
        // The values include "extra", which is missing from the field list and so must not be
        // stored.
        applyRecordValues(list, std::nullopt, fields,
                          {{u"code"_s, u"BCO-01"_s}, {u"name"_s, u"Banco"_s}, {u"type"_s, u"Banco"_s}, {u"currency"_s, u"MZN"_s},
                           {u"status"_s, u"Activa"_s}, {u"extra"_s, u"ignored"_s}});
        QCOMPARE(list.size(), std::size_t(2));
        // Comparing the full text of the record catches a surplus key as well as a wrong value,
        // which checks on single fields would miss.
        QCOMPARE(list[1].dump(),
                 Json({{"code", "BCO-01"}, {"name", "Banco"}, {"type", "Banco"}, {"currency", "MZN"},
                       {"status", "Activa"}})
                     .dump());
    }

    // The rules accept 007 as a number, but storage keeps the typed text, and the prefix next to
    // it stays untouched.
    void keepsTheNextAsTyped()
    {
        Json list = sequencesAtFive();
        applyRecordValues(list, 2, {u"next"_s}, {{u"next"_s, u"007"_s}});
        QCOMPARE(list[2].at("next"), Json("007"));
        QCOMPARE(list[2].at("prefix"), Json("CRE"));
    }

    // Positions found in this result are used to edit the list later. If the stray entry were left
    // out, B2 would move from position 2 to 1 and an edit would reach the wrong record.
    void recordsKeepTheirListPositions()
    {
        Json draft = defaultSettings();
        draft["branches"] = Json::array({Json::object({{"code", "A1"}}), Json("stray"), Json::object({{"code", "B2"}})});
        const std::vector<Json> records = recordsOf(draft, QStringLiteral("branches"));
        QCOMPARE(records.size(), std::size_t(3));
        QCOMPARE(recordValueText(records[2], u"code"_s), u"B2"_s);
        // An entry that is not an object has no fields, so its text is empty instead of an error.
        QCOMPARE(recordValueText(records[1], u"code"_s), QString());
    }
};

// No widgets or fonts are needed here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(SettingsRecordRulesTest)
#include "settings_record_rules_test.moc"
