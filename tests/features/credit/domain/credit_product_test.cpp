/*
 * Checks CreditProduct, a wrapper around one JSON record whose methods read typed values, build
 * Portuguese labels and produce the payload. The record uses snake_case keys and the payload
 * camelCase ones. Missing or unreadable values fall back to defaults, and many rows pin down what
 * counts as unreadable. Values are read from the record at each call, so an edit through data()
 * shows up at once in the properties and in the payload.
 */
#include "features/credit/domain/credit_product.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(Json)

namespace {

// Serves the tests that write their JSON in place. Those driven by a table hold it as QString and
// convert it themselves.
CreditProduct productOf(const char *json)
{
    return CreditProduct(Json::parse(json));
}

// Returns the keys in the object's own order, so comparing the list checks the order of the
// payload as well as its content.
QStringList keysOf(const Json &object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

} // namespace

// The _data suffix is what ties a table to its test. If the names drift apart, the test runs
// without a table and QFETCH has nothing to fetch.
class CreditProductTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyRecordReadsDefaults();
    void status_data();
    void status();
    void termDays_data();
    void termDays();
    void termLabel_data();
    void termLabel();
    void tiersAreReadInStoredOrder();
    void rateLabel_data();
    void rateLabel();
    void labels_data();
    void labels();
    void lateInterest_data();
    void lateInterest();
    void payloadKeysAndValues();
    void payloadCarriesTheCapOnlyWhenPresent();
    void propertiesFollowTheDataInPlace();
    void listsAndRulesOfTheWrongShapeReadEmpty();
};

void CreditProductTest::emptyRecordReadsDefaults()
{
    const CreditProduct product;
    QCOMPARE(product.name(), QString());
    QCOMPARE(product.currency(), QStringLiteral("MZN"));
    QCOMPARE(product.typeCode(), QStringLiteral("individual"));
    QCOMPARE(product.annualRateBps(), 0);
    QCOMPARE(product.min(), 0.0);
    QCOMPARE(product.minMonths(), 1);
    QCOMPARE(product.maxMonths(), 1);
    QCOMPARE(product.termUnit(), QStringLiteral("months"));
    // Follows from the default of one month: 1 × 30 days.
    QCOMPARE(product.minTermDays(), 30);
    QCOMPARE(product.gracePeriodDays(), 0);
    QCOMPARE(product.version(), 1);
    // The cap is optional, so a record without one can be told from a record whose cap is 0.
    QCOMPARE(product.lateInterestCapBps(), std::nullopt);
    QCOMPARE(product.fees(), Json::array());
    QCOMPARE(product.eligibilityRules(), Json::object());
    // A value that is no object reads as an empty record.
    QCOMPARE(CreditProduct(Json::array()).data(), Json::object());
}

void CreditProductTest::status_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("statusValue");
    QTest::addColumn<QString>("status");
    QTest::newRow("neither status nor active") << "{}" << u"inactive"_s << u"Inactivo"_s;
    QTest::newRow("active true without status") << R"({"active": true})" << u"active"_s << u"Activo"_s;
    // Only the JSON value true counts as active; the text "true" does not.
    QTest::newRow("active as text is not true") << R"({"active": "true"})" << u"inactive"_s << u"Inactivo"_s;
    QTest::newRow("status wins over active") << R"({"status": "draft", "active": true})" << u"draft"_s << u"Rascunho"_s;
    QTest::newRow("inactive") << R"({"status": "inactive"})" << u"inactive"_s << u"Inactivo"_s;
    // The stored code is passed on unchanged while the label reads "Activo", so code that has to
    // recognise an archived product must use statusValue and not the label.
    QTest::newRow("archived reads active") << R"({"status": "archived"})" << u"archived"_s << u"Activo"_s;
    QTest::newRow("null status falls back to active") << R"({"status": null, "active": true})" << u"active"_s << u"Activo"_s;
}

void CreditProductTest::status()
{
    QFETCH(QString, json);
    QFETCH(QString, statusValue);
    QFETCH(QString, status);
    const CreditProduct product(Json::parse(json.toStdString()));
    QCOMPARE(product.statusValue(), statusValue);
    QCOMPARE(product.status(), status);
}

void CreditProductTest::termDays_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<qint64>("minTermDays");
    QTest::addColumn<qint64>("maxTermDays");
    // Without explicit days a month counts as 30: 3 × 30 = 90 and 12 × 30 = 360.
    QTest::newRow("from the months") << R"({"min_months": 3, "max_months": 12})" << qint64(90) << qint64(360);
    QTest::newRow("days as given") << R"({"min_term_days": 7, "max_term_days": 84})" << qint64(7) << qint64(84);
    QTest::newRow("days as text") << R"({"min_term_days": "14", "max_term_days": "28"})" << qint64(14) << qint64(28);
    QTest::newRow("a real number is no whole number")
        << R"({"max_months": 12, "max_term_days": 360.0})" << qint64(30) << qint64(360);
    // 12.5 is rejected rather than cut to 12, so both limits become one month, or 30 days.
    QTest::newRow("unreadable months default to one")
        << R"({"min_months": "abc", "max_months": 12.5})" << qint64(30) << qint64(30);
}

void CreditProductTest::termDays()
{
    QFETCH(QString, json);
    QFETCH(qint64, minTermDays);
    QFETCH(qint64, maxTermDays);
    const CreditProduct product(Json::parse(json.toStdString()));
    QCOMPARE(product.minTermDays(), minTermDays);
    QCOMPARE(product.maxTermDays(), maxTermDays);
}

void CreditProductTest::termLabel_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("label");
    QTest::newRow("months") << R"({"min_term_days": 30, "max_term_days": 360})" << QStringLiteral("1–12 meses");
    // The days are divided by the length of the unit: 7 / 7 = 1 and 84 / 7 = 12.
    QTest::newRow("weeks") << R"({"term_unit": "weeks", "min_term_days": 7, "max_term_days": 84})"
                           << QStringLiteral("1–12 semanas");
    // 10 / 7 is about 1.43 and gives 1; 100 / 7 is about 14.29 and gives 14.
    QTest::newRow("weeks round to the nearest")
        << R"({"term_unit": "weeks", "min_term_days": 10, "max_term_days": 100})" << QStringLiteral("1–14 semanas");
    // 45 / 30 = 1.5 gives 2 and 75 / 30 = 2.5 gives 3. Rounding halves to the even number would
    // turn the second into 2.
    QTest::newRow("halves round away from zero") << R"({"min_term_days": 45, "max_term_days": 75})"
                                                 << QStringLiteral("2–3 meses");
    QTest::newRow("days") << R"({"term_unit": "days", "min_term_days": 15, "max_term_days": 45})"
                          << QStringLiteral("15–45 dias");
    // The months become 60 and 180 days and are divided by 30 again, which returns 2 and 6.
    QTest::newRow("an unknown unit counts months") << R"({"term_unit": "years", "min_months": 2, "max_months": 6})"
                                                  << QStringLiteral("2–6 meses");
}

void CreditProductTest::termLabel()
{
    QFETCH(QString, json);
    QFETCH(QString, label);
    QCOMPARE(CreditProduct(Json::parse(json.toStdString())).term(), label);
}

void CreditProductTest::tiersAreReadInStoredOrder()
{
    // Only the "x" is dropped, because it is no object. A tier with unreadable numbers stays with
    // zeros in their place, so {2.5, "abc"} becomes {0, 0}. The tier up to 1 stays last, which
    // shows that nothing is sorted.
    const CreditProduct product = productOf(R"({"rate_tiers": [{"upTo": "3", "rateBps": 500}, "x", {"upTo": 6},
                                                                 {"upTo": 2.5, "rateBps": "abc"}, {"upTo": 1, "rateBps": 100}]})");
    const std::vector<RateTier> expected{{3, 500}, {6, 0}, {0, 0}, {1, 100}};
    QCOMPARE(product.rateTiers(), expected);
    QVERIFY(productOf(R"({"rate_tiers": "none"})").rateTiers().empty());
}

void CreditProductTest::rateLabel_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("rate");
    // The rate is printed as stored, 2400 / 100 = 24.00, and is not divided by twelve for a
    // monthly period, despite the key's name. It always shows two decimals and a point, unlike the
    // credit line of a case.
    QTest::newRow("monthly without tiers") << R"({"annual_rate_bps": 2400, "rate_period": "monthly"})"
                                           << QStringLiteral("24.00% mensal");
    QTest::newRow("annual without tiers") << R"({"annual_rate_bps": 1250})" << QStringLiteral("12.50% anual");
    // Once there are tiers, the base rate of 2400 no longer appears in the label.
    QTest::newRow("tiers in months")
        << R"({"annual_rate_bps": 2400, "rate_tiers": [{"upTo": 3, "rateBps": 500}, {"upTo": 6, "rateBps": 900}]})"
        << QStringLiteral("até 3 meses: 5.00% · até 6 meses: 9.00%");
    QTest::newRow("tiers in days") << R"({"term_unit": "days", "rate_tiers": [{"upTo": 30, "rateBps": 1250}]})"
                                   << QStringLiteral("até 30 dias: 12.50%");
}

void CreditProductTest::rateLabel()
{
    QFETCH(QString, json);
    QFETCH(QString, rate);
    QCOMPARE(CreditProduct(Json::parse(json.toStdString())).rate(), rate);
}

void CreditProductTest::labels_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("unitLabel");
    QTest::newRow("defaults") << "{}" << u"Anual"_s << u"Mensal"_s << u"meses"_s;
    QTest::newRow("monthly weekly days")
        << R"({"rate_period": "monthly", "payment_frequency": "weekly", "term_unit": "days"})"
        << u"Mensal"_s << u"Semanal"_s << u"dias"_s;
    QTest::newRow("biweekly weeks") << R"({"payment_frequency": "biweekly", "term_unit": "weeks"})"
                                    << u"Anual"_s << u"Quinzenal"_s << u"semanas"_s;
    QTest::newRow("quarterly") << R"({"payment_frequency": "quarterly"})" << u"Anual"_s << u"Trimestral"_s << u"meses"_s;
    // Codes are matched with their case: "Monthly" is not "monthly", so the period falls back to
    // annual.
    QTest::newRow("unknown frequency is monthly") << R"({"payment_frequency": "daily", "rate_period": "Monthly"})"
                                                  << u"Anual"_s << u"Mensal"_s << u"meses"_s;
}

void CreditProductTest::labels()
{
    QFETCH(QString, json);
    QFETCH(QString, period);
    QFETCH(QString, frequency);
    QFETCH(QString, unitLabel);
    const CreditProduct product(Json::parse(json.toStdString()));
    QCOMPARE(product.period(), period);
    QCOMPARE(product.frequency(), frequency);
    QCOMPARE(product.termUnitLabel(), unitLabel);
}

void CreditProductTest::lateInterest_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("label");
    // A daily rate alone does not switch late interest on; the flag must be the JSON value true.
    QTest::newRow("disabled") << R"({"late_interest_daily_bps": 5})" << QStringLiteral("Sem mora");
    QTest::newRow("enabled as text is disabled") << R"({"late_interest_enabled": "true"})" << QStringLiteral("Sem mora");
    // 5 basis points are 0.05% and 25000 cents are 250,00 MT. The percentage uses a point and the
    // money a comma, so the two are formatted by different rules.
    QTest::newRow("daily, penalty and tolerance")
        << R"({"late_interest_enabled": true, "late_interest_daily_bps": 5, "late_penalty_cents": 25000,
              "late_tolerance_days": 3})"
        << QStringLiteral("0.05%/dia + multa 250,00 MT após 3 dia(s)");
    QTest::newRow("daily only") << R"({"late_interest_enabled": true, "late_interest_daily_bps": 150})"
                                << QStringLiteral("1.50%/dia");
    // With no daily rate the label starts at the penalty, without a leading " + ". Thousands are
    // separated by a point: 123456 cents read 1.234,56.
    QTest::newRow("penalty only, one day")
        << R"({"late_interest_enabled": true, "late_penalty_cents": 123456, "late_tolerance_days": 1})"
        << QStringLiteral("multa 1.234,56 MT após 1 dia(s)");
    // Enabled with nothing to charge gives an empty label, which is distinct from the "Sem mora"
    // of a disabled one.
    QTest::newRow("nothing positive") << R"({"late_interest_enabled": true, "late_interest_daily_bps": 0})"
                                      << QString();
}

void CreditProductTest::lateInterest()
{
    QFETCH(QString, json);
    QFETCH(QString, label);
    QCOMPARE(CreditProduct(Json::parse(json.toStdString())).lateInterest(), label);
}

void CreditProductTest::payloadKeysAndValues()
{
    // Mixes numbers, numeric text and a real amount, and leaves out description, currency and the
    // term days so that their defaults have to appear in the payload.
    const CreditProduct product = productOf(R"({
        "id": "6f1c1d9e-2b1a-4c55-9d1e-0a1b2c3d4e5f", "name": "Crédito Mensal", "code": "PRD-01",
        "annual_rate_bps": "2400", "min_amount_cents": 50000, "max_amount_cents": 1000000.4,
        "min_months": 1, "max_months": 12, "rate_period": "monthly", "interest_method": "flat",
        "fees": [{"name": "Abertura", "percentage": 2}], "eligibility_rules": {"minAge": 18},
        "rate_tiers": [{"upTo": "3", "rateBps": 500}], "late_interest_enabled": true,
        "late_interest_daily_bps": 5, "late_interest_cap_bps": 1500, "version": 3, "status": "active"})");
    const Json payload = product.payload();
    // The id, version and status of the record are not among the keys, so they do not travel in
    // the payload. The cap comes last and is present only because this record has a readable one.
    QCOMPARE(keysOf(payload),
             u"name code description annualRateBps minAmountCents maxAmountCents minMonths maxMonths currency "
             u"productType ratePeriod interestMethod paymentFrequency fees penalties gracePeriodDays "
             u"eligibilityRules termUnit minTermDays maxTermDays rateTiers lateInterestEnabled "
             u"lateInterestDailyBps lateToleranceDays latePenaltyCents lateInterestCapBps"_s.split(u' '));
    // A missing text is sent as an empty string, not as null.
    QCOMPARE(payload["description"], Json(""));
    QCOMPARE(payload["annualRateBps"], Json(2400));
    QCOMPARE(payload["minAmountCents"], Json(50000));
    // The fraction of a cent is dropped: 1000000.4 becomes the whole number 1000000.
    QCOMPARE(payload["maxAmountCents"], Json(1000000));
    QCOMPARE(payload["currency"], Json("MZN"));
    QCOMPARE(payload["productType"], Json("individual"));
    QCOMPARE(payload["ratePeriod"], Json("monthly"));
    QCOMPARE(payload["interestMethod"], Json("flat"));
    QCOMPARE(payload["paymentFrequency"], Json("monthly"));
    QCOMPARE(payload["fees"], Json::parse(R"([{"name": "Abertura", "percentage": 2}])"));
    QCOMPARE(payload["penalties"], Json::array());
    QCOMPARE(payload["eligibilityRules"], Json::parse(R"({"minAge": 18})"));
    QCOMPARE(payload["termUnit"], Json("months"));
    QCOMPARE(payload["minTermDays"], Json(30));
    QCOMPARE(payload["maxTermDays"], Json(360));
    // Comparing the dumped text also fixes the key order and shows that the text "3" is sent as a
    // number.
    QCOMPARE(payload["rateTiers"].dump(), std::string(R"([{"upTo":3,"rateBps":500}])"));
    QCOMPARE(payload["lateInterestEnabled"], Json(true));
    QCOMPARE(payload["lateInterestCapBps"], Json(1500));
}

void CreditProductTest::payloadCarriesTheCapOnlyWhenPresent()
{
    // An unreadable cap leaves its key out entirely, rather than sending 0 or null, and a null
    // interest method gets the default.
    const Json payload = productOf(R"({"interest_method": null, "late_interest_cap_bps": "x"})").payload();
    QVERIFY(!payload.contains("lateInterestCapBps"));
    QCOMPARE(payload["interestMethod"], Json("declining_balance"));
    QCOMPARE(payload["ratePeriod"], Json("annual"));
}

void CreditProductTest::propertiesFollowTheDataInPlace()
{
    CreditProduct product = productOf(R"({"name": "Antigo", "version": 3})");
    QCOMPARE(product.version(), 3);
    // data() gives access to the stored record itself. A version remembered from the earlier call
    // would still read 3 below.
    product.data()["version"] = 4;
    product.data()["name"] = "Novo";
    QCOMPARE(product.version(), 4);
    QCOMPARE(product.name(), QStringLiteral("Novo"));
    QCOMPARE(product.payload()["name"], Json("Novo"));
}

void CreditProductTest::listsAndRulesOfTheWrongShapeReadEmpty()
{
    // Not defined by the record format: a value of the wrong shape counts as absent.
    const CreditProduct product = productOf(R"({"fees": {"a": 1}, "penalties": "x", "eligibility_rules": [1]})");
    // An object is not accepted as a list, nor a list as the rules object; each reads as the empty
    // form of its expected type.
    QCOMPARE(product.fees(), Json::array());
    QCOMPARE(product.penalties(), Json::array());
    QCOMPARE(product.eligibilityRules(), Json::object());
}

QTEST_GUILESS_MAIN(CreditProductTest)
#include "credit_product_test.moc"
