/*
 * Checks how a loosely typed product record becomes a SimulationProduct. fromJson reads numbers
 * given as numbers or as text, fills in defaults for what is absent, decides whether the product
 * is active and picks the opening and insurance percentages out of the fee list. The limits of the
 * term and the label of the method are then asked of the finished product, in the product's own
 * term unit.
 */
#include "features/credit/domain/simulation_product.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class SimulationProductTest : public QObject
{
    Q_OBJECT

private slots:
    void readsARecord()
    {
        const SimulationProduct product = SimulationProduct::fromJson(Json::parse(R"({
            "id": "p1", "code": "PRD", "annual_rate_bps": "1800", "rate_period": "monthly",
            "interest_method": "flat", "payment_frequency": "weekly", "term_unit": "weeks",
            "min_months": 2, "max_months": "6", "min_term_days": 10, "max_term_days": 100,
            "rate_tiers": [{"upTo": 4, "rateBps": 300}]})"));
        QCOMPARE(product.id, u"p1"_s);
        QCOMPARE(product.name, u"Produto"_s);
        QCOMPARE(product.code, u"PRD"_s);
        QCOMPARE(product.annualRateBps, 1800);
        QCOMPARE(product.ratePeriod, u"monthly"_s);
        QCOMPARE(product.interestMethod, u"flat"_s);
        QCOMPARE(product.paymentFrequency, u"weekly"_s);
        QCOMPARE(product.termUnit, u"weeks"_s);
        QCOMPARE(product.minMonths, 2);
        QCOMPARE(product.maxMonths, 6);
        QCOMPARE(product.minTermDays, 10);
        QCOMPARE(product.maxTermDays, 100);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(product.rateTiers, (std::vector<RateTier>{{4, 300}}));
        QCOMPARE(product.methodLabel(), u"Juro flat"_s);
        // Weeks: ceiling of 10 / 7 and floor of 100 / 7.
        QCOMPARE(product.minTerm(), 2);
        // Rounding goes inwards: 1 week is 7 days, under the minimum of 10, and 15 weeks are 105,
        // over the maximum of 100, while 14 weeks are 98.
        QCOMPARE(product.maxTerm(), 14);
    }

    void defaults()
    {
        const SimulationProduct product = SimulationProduct::fromJson(Json::object());
        QCOMPARE(product.ratePeriod, u"annual"_s);
        QCOMPARE(product.interestMethod, u"declining_balance"_s);
        QCOMPARE(product.paymentFrequency, u"monthly"_s);
        QCOMPARE(product.termUnit, u"months"_s);
        QCOMPARE(product.minTermDays, 30);
        QCOMPARE(product.methodLabel(), u"Saldo decrescente"_s);
        QVERIFY(product.active);
        QCOMPARE(product.openingFeePercent, 0.0);
    }

    // Either sign is enough to switch a product off: a JSON false in "active" or the status
    // "inactive". Other statuses, and false written as text, leave it active.
    void active_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("active");
        QTest::newRow("nothing said") << "{}" << true;
        QTest::newRow("active false") << R"({"active": false, "status": "active"})" << false;
        QTest::newRow("status inactive") << R"({"active": true, "status": "inactive"})" << false;
        QTest::newRow("status draft counts as active") << R"({"status": "draft"})" << true;
        QTest::newRow("active as text false is not false") << R"({"active": "false"})" << true;
    }
    void active()
    {
        QFETCH(QString, json);
        QFETCH(bool, active);
        QCOMPARE(SimulationProduct::fromJson(Json::parse(json.toStdString())).active, active);
    }

    void terms_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("minTerm");
        QTest::addColumn<qint64>("maxTerm");
        // The column is declared as qint64, and Qt Test refuses a row value of another type, so a
        // plain 15 would not do.
        QTest::newRow("days") << R"({"term_unit": "days", "min_term_days": 15, "max_term_days": 45})" << qint64(15)
                              << qint64(45);
        QTest::newRow("weeks exact") << R"({"term_unit": "weeks", "min_term_days": 7, "max_term_days": 84})"
                                     << qint64(1) << qint64(12);
        // With no term_unit the months decide, and the max_term_days of 1 has no say.
        QTest::newRow("months") << R"({"min_months": 3, "max_months": 24, "max_term_days": 1})" << qint64(3)
                                << qint64(24);
    }
    void terms()
    {
        QFETCH(QString, json);
        QFETCH(qint64, minTerm);
        QFETCH(qint64, maxTerm);
        const SimulationProduct product = SimulationProduct::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(product.minTerm(), minTerm);
        QCOMPARE(product.maxTerm(), maxTerm);
    }

    void fees_data()
    {
        QTest::addColumn<QString>("fees");
        QTest::addColumn<double>("opening");
        QTest::addColumn<double>("insurance");
        QTest::newRow("name and type, rate as text")
            << R"([{"name": "Taxa de Abertura", "percentage": 2}, {"type": "insurance", "rate": "1.5"}])" << 2.0
            << 1.5;
        QTest::newRow("rate_percent before rate")
            << R"([{"name": "Seguro de vida", "rate_percent": 0.75, "rate": 9}])" << 0.0 << 0.75;
        // The search stops at the first fee that matches. "admin" does, its percentage "x" reads
        // as 0, and the 3 of the next fee is not reached.
        QTest::newRow("the first matching fee decides")
            << R"([{"name": "admin", "percentage": "x"}, {"name": "origination", "percentage": 3}])" << 0.0 << 0.0;
        // "Outra" matches nothing, and since a name is there, its type "seguro" is not looked at:
        // insurance stays 0. "ADMIN" matches whatever its case.
        QTest::newRow("name wins over type")
            << R"([{"name": "Outra", "type": "seguro", "percentage": 4}, {"name": "ADMIN", "percentage": 1}])"
            << 1.0 << 0.0;
        QTest::newRow("items that are no objects are skipped")
            << R"(["abertura", {"name": "abertura", "percentage": 2.5}])" << 2.5 << 0.0;
        QTest::newRow("no fees") << "[]" << 0.0 << 0.0;
    }
    void fees()
    {
        QFETCH(QString, fees);
        QFETCH(double, opening);
        QFETCH(double, insurance);
        Json record = Json::object();
        record["fees"] = Json::parse(fees.toStdString());
        const SimulationProduct product = SimulationProduct::fromJson(record);
        QCOMPARE(product.openingFeePercent, opening);
        QCOMPARE(product.insurancePercent, insurance);
    }
};

QTEST_GUILESS_MAIN(SimulationProductTest)
#include "simulation_product_test.moc"
