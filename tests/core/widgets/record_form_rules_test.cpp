/*
 * Checks the rules behind the record form as plain functions, with no dialog shown. A field's text
 * is validated, the texts and picked ids are turned into JSON, and that JSON is checked across
 * fields; further tests cover the layout, the icons and the first text of a field. Most tests are
 * tables: a slot ending in _data adds the rows, and the slot of the same name fetches them by
 * column name, so names and types must agree in both.
 */
#include "core/widgets/field_grid.h"
#include "core/widgets/record_form_rules.h"

#include <QtTest>

using Texts = QMap<QString, QString>;

namespace rules = record_form_rules;

// Lets these types be used as columns of the test tables. The macro has to stand outside any
// namespace and before the first use of the type.
Q_DECLARE_METATYPE(Field)
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(QList<QList<int>>)
Q_DECLARE_METATYPE(Glyph)

namespace {

// With the defaults this gives a required text field. The key matters as much as the type, since
// several rules below are chosen by key alone.
Field field(const char *key, const char *type = "text", bool optional = false)
{
    Field result;
    result.key = QString::fromUtf8(key);
    result.label = result.key;
    result.type = QString::fromUtf8(type);
    result.optional = optional;
    return result;
}

// Naming a resource turns the field into a look-up: what counts is then the id of the picked
// record, not the visible text. The type stays "text".
Field lookUp(const char *key, const char *resource)
{
    Field result = field(key);
    result.resource = QString::fromUtf8(resource);
    return result;
}

// Works on its own copy of the field. The first string of a pair is the value the rules receive,
// the second is the wording for the user.
Field withOptions(Field base)
{
    base.options = FieldOptions{{QStringLiteral("true"), QStringLiteral("Activo")},
                                {QStringLiteral("false"), QStringLiteral("Inactivo")}};
    return base;
}

// A well-formed UUID, the form an id must have for a look-up field to pass.
const QString uuid = QStringLiteral("3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0b");

} // namespace

class RecordFormRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void validation_data()
    {
        QTest::addColumn<Field>("subject");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("resourceId");
        QTest::addColumn<QString>("message"); // empty: passes

        const QString fill = QStringLiteral("Preencha este campo.");
        // Two blanks count as empty, so the text is judged without its outer blanks.
        QTest::newRow("required empty") << field("notes") << u"  "_qs << u""_qs << fill;
        // An empty text is no e-mail address, yet it passes: for an optional field emptiness is
        // settled before the rule for the key is reached.
        QTest::newRow("optional empty passes at once") << field("email", "text", true) << u""_qs << u""_qs << u""_qs;
        // Being optional excuses an empty text and nothing more; once something is typed the
        // e-mail rule applies in full.
        QTest::newRow("optional filled is checked") << field("email", "text", true) << u"a@b"_qs << u""_qs
                                                    << u"Introduza um endereço de email válido."_qs;
        // Blanks around the address are ignored, while the blank inside the address in the next
        // row makes it fail.
        QTest::newRow("e-mail") << field("email") << u" ana@exemplo.co.mz "_qs << u""_qs << u""_qs;
        QTest::newRow("manager e-mail with a blank") << field("managerEmail") << u"ana @x.mz"_qs << u""_qs
                                                     << u"Introduza um endereço de email válido."_qs;

        const QString phone = QStringLiteral("Introduza um telefone moçambicano válido.");
        // The number itself has nine digits, here starting with 84. A leading 258 or +258 may
        // precede it, and the same rule serves the keys phone, telephone and contact.
        QTest::newRow("mobile bare") << field("phone") << u"841234567"_qs << u""_qs << u""_qs;
        QTest::newRow("mobile with 258") << field("phone") << u"258841234567"_qs << u""_qs << u""_qs;
        QTest::newRow("mobile with +258 and blanks") << field("telephone") << u"+258 84 123 4567"_qs << u""_qs << u""_qs;
        // Separators are dropped wherever they stand: 8-41-23-45-67 is read as 841234567.
        QTest::newRow("mobile with dashes anywhere") << field("contact") << u"8-41-23-45-67"_qs << u""_qs << u""_qs;
        // These three have the right length and fail on the second digit alone.
        QTest::newRow("second digit 1") << field("phone") << u"811234567"_qs << u""_qs << phone;
        QTest::newRow("second digit 8") << field("phone") << u"881234567"_qs << u""_qs << phone;
        QTest::newRow("second digit 9") << field("phone") << u"891234567"_qs << u""_qs << phone;
        QTest::newRow("one digit too many") << field("phone") << u"8412345678"_qs << u""_qs << phone;
        QTest::newRow("one digit too few") << field("phone") << u"84123456"_qs << u""_qs << phone;
        // Nine digits again, but seven of them are Arabic-Indic. Unicode counts them as digits, so
        // a general digit test would let them through; the rule accepts ASCII ones.
        QTest::newRow("non-ASCII digits") << field("phone") << QStringLiteral("84١٢٣٤٥٦٧") << u""_qs << phone;

        QTest::newRow("date") << field("birthDate", "date") << u"1990-04-01"_qs << u""_qs << u""_qs;
        QTest::newRow("not a date") << field("birthDate", "date") << u"ontem"_qs << u""_qs << u"Seleccione uma data válida."_qs;

        const QString positive = QStringLiteral("Introduza um número inteiro positivo.");
        // The lowest value allowed for "int" is 1. Zero and a fraction fail with the same message.
        QTest::newRow("int 1") << field("termMonths", "int") << u"1"_qs << u""_qs << u""_qs;
        QTest::newRow("int 0") << field("termMonths", "int") << u"0"_qs << u""_qs << positive;
        QTest::newRow("int 1.5") << field("termMonths", "int") << u"1.5"_qs << u""_qs << positive;
        const QString atLeastZero = QStringLiteral("Introduza um número inteiro igual ou superior a zero.");
        // This type moves the lower limit to 0 and has its own message, which is also given for
        // text that is no number.
        QTest::newRow("non-negative 0") << field("dependents", "nonNegativeInt") << u"0"_qs << u""_qs << u""_qs;
        QTest::newRow("non-negative -1") << field("dependents", "nonNegativeInt") << u"-1"_qs << u""_qs << atLeastZero;
        QTest::newRow("non-negative text") << field("dependents", "nonNegativeInt") << u"dois"_qs << u""_qs << atLeastZero;

        const QString amount = QStringLiteral("Introduza um valor válido com até duas casas decimais.");
        // Zero is a valid amount unless the field is marked positive.
        QTest::newRow("money 0,00") << field("amount", "money") << u"0,00"_qs << u""_qs << u""_qs;
        // The comma is the decimal sign, so 1,234 has three decimals and is refused instead of
        // being read as one thousand two hundred and thirty-four.
        QTest::newRow("money three decimals") << field("amount", "money") << u"1,234"_qs << u""_qs << amount;
        QTest::newRow("money negative") << field("amount", "money") << u"-5"_qs << u""_qs << amount;
        Field repayment = field("amountCents", "money");
        // The flag adds a second check after the format: 0,00 is well formed but refused, and 0,01
        // is the smallest amount that passes.
        repayment.positive = true;
        const QString aboveZero = QStringLiteral("Indique um montante superior a zero.");
        QTest::newRow("repayment of 0,00") << repayment << u"0,00"_qs << u""_qs << aboveZero;
        QTest::newRow("repayment of 0,01") << repayment << u"0,01"_qs << u""_qs << u""_qs;
        // Malformed text gets the format message, since there is no amount yet to compare with
        // zero.
        QTest::newRow("repayment malformed says so first") << repayment << u"1,234"_qs << u""_qs << amount;
        // The upper limit of 1000,00 is included, and one hundredth more fails. Text that cannot
        // be read as a number gets the message for amounts, not the one for percentages.
        QTest::newRow("rate 1000,00") << field("rate", "rate") << u"1000,00"_qs << u""_qs << u""_qs;
        QTest::newRow("rate 1000,01") << field("rate", "rate") << u"1000,01"_qs << u""_qs
                                      << u"Introduza uma percentagem válida."_qs;
        QTest::newRow("rate bad") << field("rate", "rate") << u"abc"_qs << u""_qs << amount;

        // Too short and too long give different messages: 2 characters fail the document rule, 81
        // fail the general length limits.
        QTest::newRow("document of 2") << field("document") << u"AB"_qs << u""_qs << u"Introduza um documento válido."_qs;
        QTest::newRow("tax number of 2") << field("taxNumber") << u"12"_qs << u""_qs << u"Introduza um documento válido."_qs;
        QTest::newRow("document of 81") << field("document") << QString(81, u'9') << u""_qs
                                        << u"Use entre 3 e 80 caracteres."_qs;
        // One character breaks both the name rule and the minimum length of 2. The name rule is
        // asked first, so its message is the one shown.
        QTest::newRow("name of 1 fails the name rule first") << field("name") << u"A"_qs << u""_qs
                                                             << u"Introduza um nome válido."_qs;
        // Tested on both sides of the limit: 161 characters fail and 160 pass.
        QTest::newRow("name of 161") << field("name") << QString(161, u'a') << u""_qs << u"Use entre 2 e 160 caracteres."_qs;
        QTest::newRow("name of 160") << field("name") << QString(160, u'a') << u""_qs << u""_qs;
        QTest::newRow("legal name of 1") << field("legalName") << u"X"_qs << u""_qs << u"Introduza um nome válido."_qs;
        QTest::newRow("address of 301") << field("address") << QString(301, u'r') << u""_qs
                                        << u"Use entre 1 e 300 caracteres."_qs;
        QTest::newRow("gender of 41") << field("gender") << QString(41, u'g') << u""_qs << u"Use entre 1 e 40 caracteres."_qs;

        // The id decides here. The text "Ana" is merely what the user sees.
        QTest::newRow("look-up with an id") << lookUp("clientId", "clients") << u"Ana"_qs << uuid << u""_qs;
        // The text is filled in, so the field is not reported as empty; it is the id 42 that
        // fails, being no UUID.
        QTest::newRow("look-up preselected with no UUID") << lookUp("clientId", "clients") << u"Registo seleccionado"_qs
                                                          << u"42"_qs << u"Seleccione um registo válido."_qs;
        QTest::newRow("look-up never picked") << lookUp("clientId", "clients") << u""_qs << u""_qs << fill;
        QTest::newRow("drop-down value") << withOptions(field("active", "bool")) << u"false"_qs << u""_qs << u""_qs;
    }

    void validation()
    {
        QFETCH(Field, subject);
        QFETCH(QString, text);
        QFETCH(QString, resourceId);
        QFETCH(QString, message);
        const auto result = rules::validate(subject, text, resourceId);
        // A pass comes back as an empty optional, which value_or turns into the empty message used
        // in the table.
        QCOMPARE(result.value_or(QString()), message);
    }

    void result_data()
    {
        QTest::addColumn<QList<Field>>("fields");
        QTest::addColumn<Texts>("texts");
        QTest::addColumn<Texts>("ids");
        QTest::addColumn<Json>("expected");

        // Amounts and rates are sent as whole hundredths. In 1.234,56 the dot groups thousands and
        // the comma starts the decimals, giving 123456; in 12.5 the dot is the decimal sign,
        // giving 1250.
        QTest::newRow("money and rate in cents")
            << QList<Field>{field("amountCents", "money"), field("rate", "rate"), field("other", "rate")}
            << Texts{{u"amountCents"_qs, u"1.234,56"_qs}, {u"rate"_qs, u"12.5"_qs}, {u"other"_qs, u"1000,00"_qs}}
            << Texts{}
            << Json{{"amountCents", 123456}, {"rate", 1250}, {"other", 100000}};
        // A typed zero is a value, even in an optional field, and must not be mistaken for an
        // empty one.
        QTest::newRow("zero is sent") << QList<Field>{field("fee", "money", true)}
                                      << Texts{{u"fee"_qs, u"0,00"_qs}} << Texts{}
                                      << Json{{"fee", 0}};
        // Empty optional fields leave no key behind, not even one set to null. The name loses its
        // outer blanks on the way.
        QTest::newRow("optional empty is absent")
            << QList<Field>{field("fee", "money", true), field("note", "text", true), field("name")}
            << Texts{{u"fee"_qs, u""_qs}, {u"note"_qs, u"  "_qs}, {u"name"_qs, u" Ana "_qs}} << Texts{}
            << Json{{"name", "Ana"}};
        // The field's type decides the JSON type: the text "true" becomes a boolean and "12" a
        // number, while a date stays a string.
        QTest::newRow("whole numbers, booleans and dates")
            << QList<Field>{field("termMonths", "int"), field("dependents", "nonNegativeInt"),
                            withOptions(field("active", "bool")), field("birthDate", "date")}
            << Texts{{u"termMonths"_qs, u"12"_qs}, {u"dependents"_qs, u"0"_qs}, {u"active"_qs, u"true"_qs},
                     {u"birthDate"_qs, u"1990-04-01"_qs}}
            << Texts{}
            << Json{{"termMonths", 12}, {"dependents", 0}, {"active", true}, {"birthDate", "1990-04-01"}};
        // Half past eleven at night in UTC is already 6 March in zones further east. The day is
        // taken as written, without conversion to local time.
        QTest::newRow("a date-time keeps the written day")
            << QList<Field>{field("expiresAt", "date")}
            << Texts{{u"expiresAt"_qs, u"2026-03-05T23:30:00Z"_qs}} << Texts{}
            << Json{{"expiresAt", "2026-03-05"}};
        // Two ways lead to capitals: the key legalName has them by itself, while code needs the
        // uppercase flag, which field() does not set.
        QTest::newRow("upper-case keys and flags")
            << QList<Field>{field("legalName"), [] {
                   Field f = field("code");
                   f.uppercase = true;
                   return f;
               }()}
            << Texts{{u"legalName"_qs, u"banco da beira"_qs}, {u"code"_qs, u"ab-1"_qs}} << Texts{}
            << Json{{"legalName", "BANCO DA BEIRA"}, {"code", "AB-1"}};
        // The result holds the id from the second map, not the shown text. The optional look-up
        // has no id there, so its key is left out.
        QTest::newRow("look-ups give the picked id")
            << QList<Field>{lookUp("clientId", "clients"), [] {
                   Field f = lookUp("loanId", "loans");
                   f.optional = true;
                   return f;
               }()}
            << Texts{{u"clientId"_qs, u"Ana"_qs}, {u"loanId"_qs, u""_qs}}
            << Texts{{u"clientId"_qs, uuid}} << Json{{"clientId", uuid.toStdString()}};
    }

    void result()
    {
        QFETCH(QList<Field>, fields);
        QFETCH(Texts, texts);
        QFETCH(Texts, ids);
        QFETCH(Json, expected);
        const Json built = rules::buildResult(fields, texts, ids);
        // Comparing the dumped text also checks the order of the keys, and a failure prints both
        // sides in readable form.
        QCOMPARE(QString::fromStdString(built.dump()), QString::fromStdString(expected.dump()));
    }

    // An unreadable value makes the conversion throw; it is neither skipped nor sent as zero.
    // Callers therefore validate the texts before building the result.
    void resultThrowsWhenAValueCannotBeConverted()
    {
        bool threw = false;
        try {
            rules::buildResult({field("amount", "money")}, {{QStringLiteral("amount"), QStringLiteral("x")}}, {});
        } catch (const std::exception &) {
            threw = true;
        }
        QVERIFY(threw);
    }

    void crossFieldChecks_data()
    {
        QTest::addColumn<Json>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("rejected stage without reason") << Json{{"stage", "rejected"}} << u"Indique o motivo da recusa."_qs;
        // A reason made of blanks counts as no reason.
        QTest::newRow("rejected stage with a blank reason") << Json{{"stage", "rejected"}, {"reason", "  "}}
                                                            << u"Indique o motivo da recusa."_qs;
        QTest::newRow("rejected stage with reason") << Json{{"stage", "rejected"}, {"reason", "Sem garantias"}} << u""_qs;
        // A stage other than "rejected" passes without a reason.
        QTest::newRow("approved stage") << Json{{"stage", "analysis"}} << u""_qs;
        // The same demand applies under the key decision, with a message of its own.
        QTest::newRow("rejected decision") << Json{{"decision", "rejected"}} << u"Indique o motivo da decisão."_qs;
        QTest::newRow("minimum above maximum") << Json{{"minAmountCents", 500}, {"maxAmountCents", 100}}
                                               << u"O valor mínimo não pode ser superior ao valor máximo."_qs;
        // The limits go by two pairs of names, and both pairs are compared.
        QTest::newRow("the other names") << Json{{"minimumAmountCents", 500}, {"maximumAmountCents", 100}}
                                         << u"O valor mínimo não pode ser superior ao valor máximo."_qs;
        QTest::newRow("equal is fine") << Json{{"minAmountCents", 100}, {"maxAmountCents", 100}} << u""_qs;
        // With one limit absent there is nothing to compare, so the check passes.
        QTest::newRow("one missing") << Json{{"minAmountCents", 500}} << u""_qs;
    }

    void crossFieldChecks()
    {
        QFETCH(Json, result);
        QFETCH(QString, message);
        QCOMPARE(rules::checkResult(result).value_or(QString()), message);
    }

    void wideMode_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // Both conditions must hold. Here 2000 is ample width, and four fields are too few; the
        // next two rows fix the width limit at 720.
        QTest::newRow("4 fields never") << 4 << 2000 << false;
        QTest::newRow("5 fields at 719") << 5 << 719 << false;
        QTest::newRow("5 fields at 720") << 5 << 720 << true;
    }

    void wideMode()
    {
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(bool, wide);
        QCOMPARE(rules::isWide(count, width), wide);
        // The content width depends on the mode alone: 620 when wide, 460 when narrow.
        QCOMPARE(rules::contentWidth(wide), wide ? 620 : 460);
    }

    void grouping_data()
    {
        QTest::addColumn<QList<Field>>("fields");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QList<QList<int>>>("groups");
        // The order matters: neighbouring compact fields share a group, and a field that is not
        // compact ends it. So phone, document and city (1, 2, 3) go together, address (4) stands
        // alone, and amount and birth date (5, 6) form the next group.
        const QList<Field> client = {field("name"), field("phone"), field("document"), field("city"),
                                     field("address"), field("amount", "money"), field("birthDate", "date")};
        QTest::newRow("wide: compact keys share, plain text stands alone")
            << client << true << QList<QList<int>>{{0}, {1, 2, 3}, {4}, {5, 6}};
        QTest::newRow("narrow: one column") << client << false
                                            << QList<QList<int>>{{0}, {1}, {2}, {3}, {4}, {5}, {6}};
        // The key status gets its options here, and with them the field can share a group with
        // code.
        QTest::newRow("options make a field compact")
            << QList<Field>{withOptions(field("status")), field("code")} << true << QList<QList<int>>{{0, 1}};
    }

    void grouping()
    {
        QFETCH(QList<Field>, fields);
        QFETCH(bool, wide);
        QFETCH(QList<QList<int>>, groups);
        QCOMPARE(rules::groups(fields, wide), groups);
    }

    // The cells go into as few rows as the columns allow and are then spread evenly, longer rows
    // first. Seven cells in 3 columns need three rows, 3, 2 and 2; four need two rows, 2 and 2
    // instead of 3 and 1.
    void balancedRowsOfCells_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("none") << 0 << 3 << QList<int>{};
        QTest::newRow("5 in 3") << 5 << 3 << QList<int>{3, 2};
        QTest::newRow("4 in 3") << 4 << 3 << QList<int>{2, 2};
        QTest::newRow("7 in 3") << 7 << 3 << QList<int>{3, 2, 2};
        QTest::newRow("2 in 3") << 2 << 3 << QList<int>{2};
        // A column count of 0 is treated as 1, which also keeps it from being used as a divisor.
        QTest::newRow("columns below 1") << 2 << 0 << QList<int>{1, 1};
    }

    void balancedRowsOfCells()
    {
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(QList<int>, rows);
        QCOMPARE(balancedRows(count, columns), rows);
    }

    void icons_data()
    {
        QTest::addColumn<Field>("subject");
        QTest::addColumn<Glyph>("glyph");
        // The type wins over the key: a date field called name still gets the calendar. The
        // look-up row below shows the same for a resource.
        QTest::newRow("date before key") << field("name", "date") << Glyph::Calendar;
        QTest::newRow("rate") << field("rate", "rate") << Glyph::PaymentCard;
        QTest::newRow("look-up") << lookUp("name", "clients") << Glyph::Search;
        QTest::newRow("name") << field("name") << Glyph::Person;
        QTest::newRow("trading name") << field("tradingName") << Glyph::Building;
        QTest::newRow("mail") << field("managerEmail") << Glyph::Mail;
        QTest::newRow("phone") << field("contact") << Glyph::Phone;
        QTest::newRow("licence") << field("licenseNumber") << Glyph::IdentityDocument;
        // The key also contains "document", yet the place decides the icon, so the order in which
        // keys are matched matters.
        QTest::newRow("place") << field("documentIssuedPlace") << Glyph::LocationPin;
        QTest::newRow("activity") << field("activity") << Glyph::Building;
        QTest::newRow("dependents") << field("dependents", "nonNegativeInt") << Glyph::People;
        QTest::newRow("marital status") << field("maritalStatus") << Glyph::Person;
        // The icon for keys that no other rule claims.
        QTest::newRow("other") << field("notes") << Glyph::TextField;
    }

    void icons()
    {
        QFETCH(Field, subject);
        QFETCH(Glyph, glyph);
        QCOMPARE(rules::iconFor(subject), glyph);
    }

    void initialTexts()
    {
        Field preselected = lookUp("clientId", "clients");
        // An id is known but no label, so a general wording is shown in place of the raw id. Once
        // a label is set it takes over, and without an initial value the text stays empty.
        preselected.initialValue = uuid;
        QCOMPARE(rules::initialText(preselected), QStringLiteral("Registo seleccionado"));
        preselected.selectedLabel = QStringLiteral("Ana Mussa");
        QCOMPARE(rules::initialText(preselected), QStringLiteral("Ana Mussa"));
        QCOMPARE(rules::initialText(lookUp("clientId", "clients")), QString());
        Field legal = field("legalName");
        // The capitals for this key apply to a prefilled value too, not just to the built result.
        legal.initialValue = QStringLiteral("banco");
        QCOMPARE(rules::initialText(legal), QStringLiteral("BANCO"));
    }
};

QTEST_MAIN(RecordFormRulesTest)
#include "record_form_rules_test.moc"
