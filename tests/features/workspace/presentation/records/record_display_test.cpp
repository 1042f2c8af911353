/*
 * Checks the text rules behind record lists: how one value is shown for its key, which label a key
 * gets, which keys become columns and how a heading is written. These are plain calls from input
 * to output, so most cases are rows of data tables and the program runs without a GUI. The rules
 * depend on both the key and the value: the key picks a format, and a value that does not fit it
 * falls back to the text as sent.
 */
#include "features/workspace/presentation/records/field_labels.h"
#include "features/workspace/presentation/records/record_columns.h"
#include "features/workspace/presentation/records/record_display.h"

#include <QSet>
#include <QtTest>

namespace {

// Empty parts are skipped so that names("") gives an empty list; a plain split would give a list
// holding one empty string and the case without columns could not match.
QStringList names(const char *commaSeparated)
{
    return QString::fromUtf8(commaSeparated).split(u',', Qt::SkipEmptyParts);
}

} // namespace

class RecordDisplayTest : public QObject
{
    Q_OBJECT

private slots:

    // Rows are grouped by the rule they exercise, usually a value that fits followed by one that
    // does not. Numbers and strings are wrapped in Json because Qt Test requires the streamed type
    // to match the declared column type.
    void showsValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("shown");
        const Json id = "3f2b8c1e-9a4d-4e6f-8b7a-1c2d3e4f5a6b";
        QTest::newRow("null is a dash") << "name" << Json() << "—";
        QTest::newRow("an id is a dash") << "reference" << id << "—";
        // The id rule wins over the money rule: the key asks for an amount, but a value shaped
        // like an id is still hidden.
        QTest::newRow("an id under a money key is still a dash") << "amount_cents" << id << "—";
        // 123456 cents are 1234 whole units and 56 cents, written with a dot between thousands and
        // a comma before the decimals.
        QTest::newRow("cents as money") << "amount_cents" << Json(123456) << "1.234,56 MT";
        QTest::newRow("negative balance") << "balance_cents" << Json(-1050) << "-10,50 MT";
        QTest::newRow("camel case cents") << "principalCents" << Json(500000) << "5.000,00 MT";
        // Whole cents sent as a string are accepted, so "2500" becomes 25,00. The next row has a
        // comma in it, is no whole number and is left alone.
        QTest::newRow("cents sent as text") << "paid_cents" << Json("2500") << "25,00 MT";
        QTest::newRow("cents that are no whole number show as sent") << "paid_cents" << Json("12,50") << "12,50";
        // Neither debit nor credit has a cents suffix, so the type of the value decides: a number
        // is an amount in cents, a string is shown as it is.
        QTest::newRow("debit number is money") << "debit" << Json(700) << "7,00 MT";
        QTest::newRow("debit text is text") << "credit" << Json("Caixa") << "Caixa";
        QTest::newRow("mobile phone grouped") << "phone" << Json("841234567") << "+258 84 123 4567";
        // A number that already has the country prefix gets the same grouping and no second
        // prefix.
        QTest::newRow("contact is a phone") << "contact" << Json("+258841234567") << "+258 84 123 4567";
        // A blank phone becomes a dash, unlike a blank name, which stays blank in the last row.
        QTest::newRow("blank phone") << "mobile" << Json("") << "—";
        // The rate is divided by 100 and shown with at least one and at most two decimals: 1250
        // gives 12.5, 1200 gives 12.0, 1234 gives 12.34 and 5 gives 0.05. The separator is a point
        // here, not the comma used for money.
        QTest::newRow("rate with one decimal") << "annual_rate_bps" << Json(1250) << "12.5%";
        QTest::newRow("whole rate keeps a decimal") << "annual_rate_bps" << Json(1200) << "12.0%";
        QTest::newRow("rate with two decimals") << "annual_rate_bps" << Json(1234) << "12.34%";
        QTest::newRow("rate as text") << "annual_rate_bps" << Json("875") << "8.75%";
        QTest::newRow("small rate") << "annual_rate_bps" << Json(5) << "0.05%";
        QTest::newRow("rate that is no integer shows as sent") << "annual_rate_bps" << Json("doze") << "doze";
        QTest::newRow("true") << "active" << Json(true) << "Sim";
        QTest::newRow("false") << "archived" << Json(false) << "Não";
        QTest::newRow("stage label") << "stage" << Json("committee") << "Comité";
        QTest::newRow("unknown stage as text") << "stage" << Json("paused") << "paused";
        QTest::newRow("role label") << "role" << Json("analyst") << "Avalista";
        QTest::newRow("unknown role as text") << "role" << Json("auditor") << "auditor";
        QTest::newRow("payment channel") << "method" << Json("mpesa") << "M-Pesa";
        QTest::newRow("bank transfer") << "method" << Json("bank_transfer") << "Transferência bancária";
        QTest::newRow("unknown channel") << "method" << Json("cheque") << "cheque";
        QTest::newRow("status label") << "status" << Json("overdue") << "Em atraso";
        QTest::newRow("unknown status as text") << "status" << Json("frozen") << "frozen";
        // 23:30 UTC on 4 March is already 5 March in a zone at least half an hour ahead, for
        // example 01:30 at UTC+2. The conversion has to come before the time is dropped, or the
        // day would be 4 March.
        QTest::newRow("moment in local time") << "created_at" << Json("2026-03-04T23:30:00Z") << "05/03/2026";
        QTest::newRow("plain date") << "due_date" << Json("2026-11-30") << "30/11/2026";
        QTest::newRow("unreadable date as text") << "due_date" << Json("amanhã") << "amanhã";
        QTest::newRow("number as text") << "months" << Json(12) << "12";
        QTest::newRow("empty text stays empty") << "name" << Json("") << "";
    }
    void showsValues()
    {
        QFETCH(QString, key);
        QFETCH(Json, value);
        QFETCH(QString, shown);
        QCOMPARE(display(key, value), shown);
    }

    void labelsSixtyFiveFieldsOnce()
    {
        const auto &labels = fieldLabels();
        QCOMPARE(labels.size(), 65);
        QSet<QString> keys;
        for (const auto &entry : labels)
            keys.insert(entry.first);
        // The set drops repeated keys, so 65 here together with 65 entries above means that no key
        // is labelled twice.
        QCOMPARE(keys.size(), 65);
        QCOMPARE(labels.first(), qMakePair(QStringLiteral("id"), QStringLiteral("Referência")));
        QCOMPARE(labels.last(), qMakePair(QStringLiteral("dueDate"), QStringLiteral("Vencimento")));
        QCOMPARE(fieldLabel(QStringLiteral("kyc_reviewed_by_name")), QStringLiteral("Revisão documental por"));
        QCOMPARE(fieldLabel(QStringLiteral("officer_id")), QStringLiteral("Responsável"));
        // A key without a label is returned unchanged, which is also why its heading below is
        // NOTES.
        QCOMPARE(fieldLabel(QStringLiteral("notes")), QStringLiteral("notes"));
    }

    // Columns come from the keys of the rows: hidden keys are removed, preferred keys go first in
    // a fixed order, then at most two others, with five columns as the upper limit.
    void choosesColumns_data()
    {
        QTest::addColumn<Json>("rows");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("only hidden keys") << Json::array({{{"id", "x"}, {"version", 1}, {"client_id", "y"}}})
                                          << names("");
        // Four preferred keys leave one of the five places. It goes to notes because that key is
        // written before phone in the row.
        QTest::newRow("preferred first, then the first other key")
            << Json::array({{{"notes", "a"}, {"phone", "84"}, {"created_at", "2026-01-01"}, {"amount_cents", 1},
                             {"status", "active"}, {"name", "Ana"}}})
            << names("name,status,amount_cents,created_at,notes");
        // Five places would have room for c, but the limit of two other keys stops after b.
        QTest::newRow("two other keys at most")
            << Json::array({{{"name", "Ana"}, {"a", 1}, {"b", 2}, {"c", 3}}}) << names("name,a,b");
        // The second row adds stage, which is preferred and so moves ahead of z from the first
        // row. The camel case organizationId is hidden just like organization_id.
        QTest::newRow("keys of later rows count, in order of first appearance")
            << Json::array({{{"z", 1}}, {{"stage", "analysis"}, {"y", 2}, {"organizationId", "o"}}})
            << names("stage,z,y");
        QTest::newRow("ids, organisation and update time never show")
            << Json::array({{{"organization_id", "o"}, {"updated_at", "t"}, {"loan_id", "l"}, {"code", "C-1"}}})
            << names("code");
        // stage is a preferred key too, as the case above shows, yet it is cut here because five
        // others come before it.
        QTest::newRow("five at most")
            << Json::array({{{"name", 1}, {"client_name", 1}, {"legal_name", 1}, {"trading_name", 1},
                             {"document", 1}, {"stage", 1}, {"x", 1}}})
            << names("name,client_name,legal_name,trading_name,document");
    }
    void choosesColumns()
    {
        QFETCH(Json, rows);
        QFETCH(QStringList, columns);
        QCOMPARE(recordColumns(rows.get<std::vector<Json>>()), columns);
    }

    void headingsAreLabelsInCapitals()
    {
        QCOMPARE(columnHeading(QStringLiteral("created_at")), QStringLiteral("CRIADO EM"));
        // The label is looked up first and capitalised afterwards, and the accented letters must
        // change case as well.
        QCOMPARE(columnHeading(QStringLiteral("location")), QStringLiteral("LOCALIZAÇÃO"));
        QCOMPARE(columnHeading(QStringLiteral("notes")), QStringLiteral("NOTES"));
    }
};

QTEST_GUILESS_MAIN(RecordDisplayTest)
#include "record_display_test.moc"
