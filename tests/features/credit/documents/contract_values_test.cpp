/*
 * Checks how single values of a loan, a client or an instalment are read and worded for a
 * contract. Nearly all tests are tables that pair a record with the text or number expected from
 * it. Together they fix the order in which keys are tried, the rounding, and what stands in for a
 * value that is missing or unreadable. The last test covers the order of the instalments.
 */
#include "features/credit/documents/contract_values.h"

#include <QTest>

using namespace contract_values;

Q_DECLARE_METATYPE(Json)

namespace {
// Parsing text gives each value the type it would have in a received record, for example an
// integer for 15000000 and a floating-point number for 1e30.
std::optional<Json> loanOf(const char *text)
{
    return Json::parse(text);
}
} // namespace

class ContractValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void amounts_data()
    {
        QTest::addColumn<std::optional<Json>>("loan");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole cents") << loanOf(R"({"amount_cents": 15000000})") << QStringLiteral("150.000,00 MT");
        QTest::newRow("principal as text") << loanOf(R"({"principal_cents": "150000"})") << QStringLiteral("1.500,00 MT");
        // A key whose value cannot be read does not end the search: "muito" is passed over and the
        // 99 cents of the next key are shown.
        QTest::newRow("unreadable first key skipped")
            << loanOf(R"({"amount_cents": "muito", "amountCents": 99})") << QStringLiteral("0,99 MT");
        // The text is trimmed and rounded to whole cents before it is formatted: 1234.5 becomes
        // 1235, shown as 12,35.
        QTest::newRow("decimal text rounded to cents") << loanOf(R"({"amount_cents": " 1234.5 "})")
                                                       << QStringLiteral("12,35 MT");
        // Halves move away from zero on the negative side too: -250.5 becomes -251 and not -250.
        QTest::newRow("fraction rounded half away") << loanOf(R"({"amount_cents": -250.5})") << QStringLiteral("-2,51 MT");
        QTest::newRow("none readable") << loanOf(R"({"amount_cents": null, "principal_cents": ""})")
                                       << QStringLiteral("--");
        // The value is far above the largest 64-bit integer, about 9.2e18, so it has to count as
        // unreadable instead of being converted.
        QTest::newRow("beyond 64 bits") << loanOf(R"({"amount_cents": 1e30})") << QStringLiteral("--");
        QTest::newRow("absent loan") << std::optional<Json>() << QStringLiteral("--");
    }
    void amounts()
    {
        QFETCH(std::optional<Json>, loan);
        QFETCH(QString, shown);
        QCOMPARE(amount(loan), shown);
    }

    void rates_data()
    {
        QTest::addColumn<std::optional<Json>>("loan");
        QTest::addColumn<QString>("shown");
        // A tier's rate is in hundredths of a percent, so 350 gives 3.50%. Without a term_unit its
        // limit is counted in months.
        QTest::newRow("tier in months") << loanOf(R"({"rate_tier": {"rateBps": 350, "upTo": 6}})")
                                        << QStringLiteral("3.50% no período (até 6 meses)");
        QTest::newRow("tier in weeks") << loanOf(R"({"rate_tier": {"rateBps": 250, "upTo": 12}, "term_unit": "weeks"})")
                                       << QStringLiteral("2.50% no período (até 12 semanas)");
        QTest::newRow("tier in days, rate as text")
            << loanOf(R"({"rate_tier": {"rateBps": "125", "upTo": "30"}, "term_unit": "days"})")
            << QStringLiteral("1.25% no período (até 30 dias)");
        // A tier rate that is present but unreadable counts as zero and still selects the tier
        // wording.
        QTest::newRow("tier with unreadable rate") << loanOf(R"({"rate_tier": {"rateBps": "x", "upTo": 3}})")
                                                   << QStringLiteral("0.00% no período (até 3 meses)");
        // Here the tier has no rate at all, so the tier is left aside and the loan's own rate_bps
        // is used.
        QTest::newRow("tier without rate falls through")
            << loanOf(R"({"rate_tier": {"upTo": 3}, "rate_bps": 900})") << QStringLiteral("9.00% ao ano");
        QTest::newRow("monthly stored rate") << loanOf(R"({"annual_rate_bps": 1800, "rate_period": "monthly"})")
                                             << QStringLiteral("18.00% ao mês");
        // Only "monthly" changes the wording; another period such as "weekly" reads as a yearly
        // rate.
        QTest::newRow("second key, yearly") << loanOf(R"({"interest_rate_bps": 2400, "rate_period": "weekly"})")
                                            << QStringLiteral("24.00% ao ano");
        QTest::newRow("decimal basis points") << loanOf(R"({"rate_bps": " 1234.5 "})") << QStringLiteral("12.35% ao ano");
        // A rate stored as text is shown as it stands, with no period added.
        QTest::newRow("rate text") << loanOf(R"({"interest_rate": "3%"})") << QStringLiteral("3%");
        QTest::newRow("nothing") << loanOf(R"({})") << QStringLiteral("--");
        QTest::newRow("absent loan") << std::optional<Json>() << QStringLiteral("--");
    }
    void rates()
    {
        QFETCH(std::optional<Json>, loan);
        QFETCH(QString, shown);
        QCOMPARE(rate(loan), shown);
    }

    void terms_data()
    {
        QTest::addColumn<std::optional<Json>>("loan");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("months");
        // Days win over months in the wording of the term, while months() still reports the 2.
        QTest::newRow("days") << loanOf(R"({"term_days": 45, "months": 2})") << QStringLiteral("45 dia(s)")
                              << QStringLiteral("2");
        // Zero is a given value and must not be mistaken for an absent one; months() has nothing
        // to read and gives "--".
        QTest::newRow("zero days is a value") << loanOf(R"({"term_days": 0})") << QStringLiteral("0 dia(s)")
                                              << QStringLiteral("--");
        QTest::newRow("term months") << loanOf(R"({"term_months": 6})") << QStringLiteral("6 mês(es)")
                                     << QStringLiteral("6");
        QTest::newRow("months first") << loanOf(R"({"months": "3", "term_months": 6})") << QStringLiteral("3 mês(es)")
                                      << QStringLiteral("3");
        QTest::newRow("neither") << loanOf(R"({"term_days": null})") << QStringLiteral("-- mês(es)")
                                 << QStringLiteral("--");
    }
    void terms()
    {
        QFETCH(std::optional<Json>, loan);
        QFETCH(QString, term);
        QFETCH(QString, months);
        // The qualified names are needed because the fetched locals term and months hide the
        // functions.
        QCOMPARE(contract_values::term(loan), term);
        QCOMPARE(contract_values::months(loan), months);
    }

    void purposes_data()
    {
        QTest::addColumn<std::optional<Json>>("loan");
        QTest::addColumn<QString>("shown");
        QTest::newRow("purpose") << loanOf(R"({"purpose": " Stock ", "reason": "x"})") << QStringLiteral("Stock");
        // A blank purpose counts as not given, unlike the empty texts among the client's
        // particulars, so the reason is tried next.
        QTest::newRow("blank purpose gives the reason") << loanOf(R"({"purpose": " ", "reason": "Obras"})")
                                                        << QStringLiteral("Obras");
        QTest::newRow("activity last") << loanOf(R"({"activity": "Comércio"})") << QStringLiteral("Comércio");
        // The word "null" stored as text is treated as no purpose at all.
        QTest::newRow("none") << loanOf(R"({"purpose": "null"})") << QStringLiteral("--");
    }
    void purposes()
    {
        QFETCH(std::optional<Json>, loan);
        QFETCH(QString, shown);
        QCOMPARE(purpose(loan), shown);
    }

    void centsRead_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("integer") << Json(1000000) << qint64(1000000);
        QTest::newRow("half away from zero") << Json(-2.5) << qint64(-3);
        QTest::newRow("text") << Json(" 120 ") << qint64(120);
        QTest::newRow("decimal text") << Json("99.5") << qint64(100);
        // Where amount() prints "--", cents() gives 0 for what it cannot read, so a sum over rows
        // can go on.
        QTest::newRow("unreadable") << Json("doze") << qint64(0);
        QTest::newRow("null") << Json() << qint64(0);
        QTest::newRow("object") << Json::object() << qint64(0);
    }
    void centsRead()
    {
        QFETCH(Json, value);
        QFETCH(qint64, cents);
        QCOMPARE(contract_values::cents(value), cents);
    }

    void dates_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date") << Json("2026-03-05") << QStringLiteral("05/03/2026");
        // In a zone two hours ahead of UTC this moment is already 6 March; the date must stay the
        // fifth wherever the test runs.
        QTest::newRow("UTC time keeps its UTC day") << Json("2026-03-05T22:00:00Z") << QStringLiteral("05/03/2026");
        QTest::newRow("unpadded") << Json("2026-3-5") << QStringLiteral("05/03/2026");
        QTest::newRow("unpadded with time") << Json(" 2026-3-5 08:00 ") << QStringLiteral("05/03/2026");
        QTest::newRow("day first is unreadable") << Json("05/03/2026") << QStringLiteral("--");
        // The text has the right form, but February has no 30th, so it is refused and not moved on
        // to March.
        QTest::newRow("impossible day") << Json("2026-02-30") << QStringLiteral("--");
        QTest::newRow("null") << Json() << QStringLiteral("--");
    }
    void dates()
    {
        QFETCH(Json, value);
        QFETCH(QString, shown);
        QCOMPARE(date(value), shown);
    }

    void issues_data()
    {
        QTest::addColumn<Json>("client");
        QTest::addColumn<QString>("clause");
        QTest::newRow("place and date")
            << Json{{"document_issued_place", " Maputo "}, {"document_issued_at", "2020-01-02"}}
            << QStringLiteral(", emitido em Maputo a 02/01/2020");
        QTest::newRow("date only") << Json{{"document_issued_at", "2020-01-02T10:00:00Z"}}
                                   << QStringLiteral(", emitido a 02/01/2020");
        // An unreadable date is dropped together with its "a", leaving a clause that names the
        // place alone.
        QTest::newRow("place only, unreadable date")
            << Json{{"document_issued_place", "Beira"}, {"document_issued_at", "ontem"}}
            << QStringLiteral(", emitido em Beira");
        QTest::newRow("neither") << Json{{"document_issued_place", "  "}} << QString();
    }
    void issues()
    {
        QFETCH(Json, client);
        QFETCH(QString, clause);
        QCOMPARE(documentIssue(client), clause);
    }

    void instalmentsSortByNumber()
    {
        // Numbers given as text sort by their value, and "x" reads as 0, which puts it ahead of
        // "1".
        const std::vector<Json> sorted = sortedInstalments(
            {Json{{"number", 3}}, Json{{"number", "1"}}, Json{{"number", 2}}, Json{{"number", "x"}}});
        QStringList order;
        // dump() keeps the quotes around texts, so the comparison also shows that sorting leaves
        // the rows' values as they were.
        for (const Json &row : sorted)
            order << QString::fromStdString(row.at("number").dump());
        QCOMPARE(order, (QStringList{QStringLiteral("\"x\""), QStringLiteral("\"1\""), QStringLiteral("2"),
                                     QStringLiteral("3")}));
    }
};

// These functions deal in plain values, so the tests run on a core application without a GUI.
QTEST_GUILESS_MAIN(ContractValuesTest)
#include "contract_values_test.moc"
