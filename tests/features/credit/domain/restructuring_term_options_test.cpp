/*
 * Checks how credit products given as JSON become the term choices of a restructuring. A row's
 * text goes through productsOf into restructuringTermOptions, and the result is compared, order
 * included, as pairs of key and label. A key reads days:rate:unit:count, with a month taken as 30
 * days. The later tests look at the same options as structures, with the basis of their rate, and
 * at the monthly rate worked out for one product.
 */
#include "features/credit/domain/restructuring_term_options.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using Options = QList<std::pair<QString, QString>>;

std::vector<Json> productsOf(const char *json)
{
    std::vector<Json> products;
    // The parsed array is a temporary that the range-for keeps alive until the loop ends; the
    // products are copied out before it goes.
    for (const Json &product : Json::parse(json))
        products.push_back(product);
    return products;
}

} // namespace

// Lets the list serve as a test column. It stands outside the anonymous namespace because it
// specialises a Qt template, and the alias hides a comma the macro would take for a second
// argument.
Q_DECLARE_METATYPE(Options)

class RestructuringTermOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    void options_data()
    {
        QTest::addColumn<QString>("products");
        QTest::addColumn<Options>("options");
        QTest::newRow("monthly tiers")
            << R"([{"name": "Mensal", "rate_tiers": [{"upTo": 3, "rateBps": 500}, {"upTo": 6, "rateBps": 900}]}])"
            << Options{{u"90:5.00:months:3"_s, u"Mensal · até 3 meses — 5.00% no período"_s},
                       {u"180:9.00:months:6"_s, u"Mensal · até 6 meses — 9.00% no período"_s}};
        // 2400 bps a year is 200 a month, so 2.00. 365 / 7 gives 52 whole weeks, while the key
        // keeps the 365 days.
        QTest::newRow("weeks without tiers")
            << R"([{"term_unit": "weeks", "max_term_days": 365, "annual_rate_bps": 2400, "rate_period": "annual"}])"
            << Options{{u"365:2.00:weeks:52"_s, u"Produto · 52 semanas — 2.00% ao mês"_s}};
        QTest::newRow("monthly rate kept as it is")
            << R"([{"name": "Rápido", "max_months": 6, "annual_rate_bps": "350", "rate_period": "monthly"}])"
            << Options{{u"180:3.50:months:6"_s, u"Rápido · 6 meses — 3.50% ao mês"_s}};
        // Tiers up to 0 or up to a text give no option. The padded text 250.6 is still read and
        // ends as 2.51.
        QTest::newRow("one unit is singular")
            << R"([{"term_unit": "days", "rate_tiers": [{"upTo": 1, "rateBps": 100}, {"upTo": 0, "rateBps": 1},
                                                          {"upTo": "x"}, {"upTo": 7, "rateBps": " 250.6 "}]},
                   {"max_months": 1}])"
            << Options{{u"1:1.00:days:1"_s, u"Produto · até 1 dia — 1.00% no período"_s},
                       {u"7:2.51:days:7"_s, u"Produto · até 7 dias — 2.51% no período"_s},
                       {u"30:0.00:months:1"_s, u"Produto · 1 mês — 0.00% ao mês"_s}};
        QTest::newRow("days without a maximum fall back to the months")
            << R"([{"max_term_days": 0, "max_months": 2, "term_unit": "weeks"}])"
            << Options{{u"60:0.00:weeks:8"_s, u"Produto · 8 semanas — 0.00% ao mês"_s}};
        // A and C share the key 90:5.00:months:3, so C's label lands in A's first place, ahead of
        // B.
        QTest::newRow("a key met again keeps its place, takes the later label")
            << R"([{"name": "A", "rate_tiers": [{"upTo": 3, "rateBps": 500}]},
                   {"name": "B", "max_months": 12, "annual_rate_bps": 1200},
                   {"name": "C", "rate_tiers": [{"upTo": 3, "rateBps": 500}]}])"
            << Options{{u"90:5.00:months:3"_s, u"C · até 3 meses — 5.00% no período"_s},
                       {u"360:1.00:months:12"_s, u"B · 12 meses — 1.00% ao mês"_s}};
        // 30 × 365 = 10950 bounds the count only; the days in the key stay 20000.
        QTest::newRow("count bounded to thirty years of days")
            << R"([{"term_unit": "days", "max_term_days": 20000}])"
            << Options{{u"20000:0.00:days:10950"_s, u"Produto · 10950 dias — 0.00% ao mês"_s}};
    }
    void options()
    {
        QFETCH(QString, products);
        QFETCH(Options, options);
        QCOMPARE(restructuringTermOptions(productsOf(products.toUtf8().constData())), options);
    }

    void optionsKnowTheirRateBasis()
    {
        const std::vector<RestructuringTermOption> options = restructuringTermOptionList(productsOf(
            R"([{"rate_tiers": [{"upTo": 3, "rateBps": 500}]}, {"max_months": 12, "annual_rate_bps": 1850}])"));
        QCOMPARE(options.size(), std::size_t(2));
        QCOMPARE(options[0].rateBasis, RestructuringRateBasis::WholeTerm);
        QCOMPARE(options[0].termDays, 90);
        QCOMPARE(options[0].ratePercent, 5.0);
        QCOMPARE(options[1].rateBasis, RestructuringRateBasis::Monthly);
        // 1850 / 12 = 154.17 bps, cut to 1.54 in the key.
        QCOMPARE(options[1].key, u"360:1.54:months:12"_s);
        // The option's rate is the key's, two decimals.
        QCOMPARE(options[1].ratePercent, 1.54);
    }

    void monthlyRate_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<double>("rate");
        QTest::newRow("annual") << R"({"annual_rate_bps": 2400})" << 2.0;
        QTest::newRow("monthly") << R"({"annual_rate_bps": 350, "rate_period": "monthly"})" << 3.5;
        QTest::newRow("as text") << R"({"annual_rate_bps": "1200.0"})" << 1.0;
        QTest::newRow("absent") << "{}" << 0.0;
    }
    void monthlyRate()
    {
        QFETCH(QString, product);
        QFETCH(double, rate);
        QCOMPARE(productMonthlyRate(Json::parse(product.toStdString())), rate);
    }
};

QTEST_GUILESS_MAIN(RestructuringTermOptionsTest)
#include "restructuring_term_options_test.moc"
