/*
 * Checks, without a server or a window, the functions that turn credit product JSON and typed text
 * into what a financing request shows, accepts and sends. Most slots are table driven: Qt runs the
 * `_data` slot first, then the slot of the same name once per row, and QFETCH reads the columns by
 * name and type. The helpers at the top build product JSON so that a row states little more than
 * what differs. Texts are compared as whole strings, so accents, the middle dot and the en dash
 * count.
 */
#include "features/credit/presentation/request_editor/financing_request_rules.h"

#include <QtTest>

// Test columns keep their values in QVariant, so these types are made known to Qt's meta-type
// system. The macro specialises a Qt template and therefore has to stand at global scope, before
// the anonymous namespace.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(financing_request::TermRange)
Q_DECLARE_METATYPE(financing_request::RequestTerm)

using namespace financing_request;

namespace {

// Both identifiers have the UUID shape that `clientEntries` keeps, unlike the "42" used further
// down. They differ in the last digit alone, so a mix-up of the two clients shows in the
// comparison.
const QString kClientA = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001");
const QString kClientB = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000002");

// The base product of most rows: 1 to 12 months at 3600 basis points a year, shown as 36.00%. Keys
// in `extra` replace the defaults and new keys are added, so `{"rate_period", "monthly"}` changes
// the period and leaves the range alone.
Json monthly(Json extra = Json::object())
{
    Json product = {{"id", "p-monthly"}, {"name", "Crédito PME"}, {"term_unit", "months"}, {"min_months", 1},
                    {"max_months", 12}, {"annual_rate_bps", 3600}, {"rate_period", "annual"}};
    product.update(extra);
    return product;
}

// The product keeps its annual rate beside the tiers. A row that expects a tier's rate thus also
// shows that tiers come before the annual rate, and an empty array shows the fall back to it.
Json tiered(Json tiers, const char *unit = "months")
{
    return monthly(Json{{"term_unit", unit}, {"rate_tiers", std::move(tiers)}});
}

// `upTo` is inclusive and counted in the product's own unit. `rateBps` is in hundredths of a
// percent, so 1500 reads as 15.00%.
Json tier(qint64 upTo, qint64 rateBps)
{
    return Json{{"upTo", upTo}, {"rateBps", rateBps}};
}

// The term is counted in weeks while its bounds are given in days. The month bounds of 1 and 1 are
// a decoy: a range taken from them would read 1–1 and fail the rows that expect 2–12.
Json weekly(qint64 minDays, qint64 maxDays)
{
    return Json{{"id", "p-weekly"}, {"term_unit", "weeks"}, {"min_term_days", minDays}, {"max_term_days", maxDays},
                {"min_months", 1}, {"max_months", 1}};
}

} // namespace

class FinancingRequestRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // The tier that applies is the first in stored order whose limit is not below the term. With
    // limits 3 and 6, a term of 4 skips the first tier and takes 25.00%. When no tier can be
    // picked, the line lists them all.
    void pricesTheTermFromTheProductsTiers_data()
    {
        QTest::addColumn<Json>("product");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("line");
        const Json two = tiered(Json::array({tier(3, 1500), tier(6, 2500)}));
        const QString all = QStringLiteral("Taxas por prazo: até 3 meses: 15.00% · até 6 meses: 25.00%");
        const QString first = QStringLiteral("Taxa aplicada: 15.00% no período (escalão até 3 meses)");
        const QString second = QStringLiteral("Taxa aplicada: 25.00% no período (escalão até 6 meses)");
        QTest::newRow("below the first limit") << two << "1" << first;
        QTest::newRow("at the first limit") << two << "3" << first;
        QTest::newRow("just above the first limit") << two << "4" << second;
        QTest::newRow("at the last limit") << two << "6" << second;
        // No limit reaches 7, so the line falls back to the full list and does not stretch the
        // last tier.
        QTest::newRow("above the last limit lists every tier") << two << "7" << all;
        QTest::newRow("no term yet lists every tier") << two << "" << all;
        // A comma makes the text unreadable as a whole number; it is neither cut to 2 nor rounded
        // to 3, and counts as no term.
        QTest::newRow("a term that is no whole number") << two << "2,5" << all;
        QTest::newRow("blanks around the term") << two << " 5 " << second;
        // The stored order decides, not the limits: an earlier wider tier wins.
        QTest::newRow("tiers out of order")
            << tiered(Json::array({tier(6, 2500), tier(3, 1500)})) << "2" << second;
        QTest::newRow("tiers counted in weeks")
            << tiered(Json::array({tier(4, 800), tier(12, 2000)}), "weeks") << "5"
            << QStringLiteral("Taxa aplicada: 20.00% no período (escalão até 12 semanas)");
        QTest::newRow("tiers counted in days")
            << tiered(Json::array({tier(30, 1000)}), "days") << "30"
            << QStringLiteral("Taxa aplicada: 10.00% no período (escalão até 30 dias)");
        QTest::newRow("no tiers: the product's annual rate") << monthly() << "6"
                                                            << QStringLiteral("Taxa do produto: 36.00% anual");
        QTest::newRow("no tiers: a monthly rate")
            << monthly(Json{{"annual_rate_bps", 450}, {"rate_period", "monthly"}}) << ""
            << QStringLiteral("Taxa do produto: 4.50% mensal");
        // An empty array must not produce a list of tiers with nothing in it, so the product's
        // annual rate is shown as if the key were absent.
        QTest::newRow("an empty tier list is no tiers") << tiered(Json::array()) << "3"
                                                        << QStringLiteral("Taxa do produto: 36.00% anual");
    }
    void pricesTheTermFromTheProductsTiers()
    {
        QFETCH(Json, product);
        QFETCH(QString, term);
        QFETCH(QString, line);
        QCOMPARE(appliedRate(CreditProduct(product), term), line);
    }

    // Day bounds become whole weeks that lie inside them: 10 days is 1.4 weeks and rounds up to 2,
    // 90 days is 12.9 weeks and rounds down to 12. Rounding outwards would offer 1 week, which is
    // shorter than the 10 days the product asks for.
    void boundsTheTermInTheProductsUnit_data()
    {
        QTest::addColumn<Json>("product");
        QTest::addColumn<TermRange>("range");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("hint");
        QTest::newRow("weeks round inwards") << weekly(10, 90) << TermRange{2, 12} << "Prazo (semanas)" << "2–12";
        // Bounds that divide evenly must not move: 14 / 7 is 2 and 84 / 7 is 12. This catches a
        // round-up that adds a week regardless.
        QTest::newRow("whole weeks stay") << weekly(14, 84) << TermRange{2, 12} << "Prazo (semanas)" << "2–12";
        QTest::newRow("days as they are")
            << Json{{"term_unit", "days"}, {"min_term_days", 7}, {"max_term_days", 60}} << TermRange{7, 60}
            << "Prazo (dias)" << "7–60";
        // A month product's day bounds are never used.
        QTest::newRow("months ignore day bounds")
            << monthly(Json{{"min_term_days", 10}, {"max_term_days", 20}, {"min_months", 3}, {"max_months", 24}})
            << TermRange{3, 24} << "Prazo (meses)" << "3–24";
        QTest::newRow("an unknown unit counts in months")
            << Json{{"term_unit", "quarters"}, {"min_months", 2}, {"max_months", 4}} << TermRange{2, 4}
            << "Prazo (meses)" << "2–4";
        // With no unit and no bounds the product still gets a usable range, from 1 to 1 month, so
        // callers need no special case for missing keys.
        QTest::newRow("a bare product: one month") << Json::object() << TermRange{1, 1} << "Prazo (meses)" << "1–1";
    }
    void boundsTheTermInTheProductsUnit()
    {
        QFETCH(Json, product);
        QFETCH(TermRange, range);
        QFETCH(QString, label);
        QFETCH(QString, hint);
        const CreditProduct model(product);
        QCOMPARE(termRange(model), range);
        QCOMPARE(termLabel(model), label);
        QCOMPARE(termHint(model), hint);
    }

    // `field` picks the function under test and an empty `message` means that the text is
    // accepted. The product column is filled in for every row because the table needs it, but only
    // the term check reads it.
    void checksEachField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Json>("product");
        QTest::addColumn<QString>("message");
        const Json product = monthly();
        QTest::newRow("no client") << "client" << "" << product << "Seleccione um cliente válido.";
        QTest::newRow("a client not offered") << "client" << kClientB << product << "Seleccione um cliente válido.";
        QTest::newRow("a client offered") << "client" << kClientA << product << "";
        QTest::newRow("no product") << "product" << "" << product << "Seleccione o produto de crédito.";
        QTest::newRow("a product") << "product" << "p-monthly" << product << "";
        QTest::newRow("no amount") << "amount" << "" << product << "Montante inválido.";
        QTest::newRow("an unreadable amount") << "amount" << "doze mil" << product << "Montante inválido.";
        QTest::newRow("an amount") << "amount" << "12.500,00" << product << "";
        // The amount's size is the server's to judge: nothing, or more than
        // the product lends, is sent as typed.
        QTest::newRow("zero passes") << "amount" << "0,00" << product << "";
        QTest::newRow("above the product's maximum passes")
            << "amount" << "9.999.999.999,00" << monthly(Json{{"max_amount_cents", 100000}}) << "";
        QTest::newRow("no term") << "term" << "" << product << "Prazo inválido.";
        QTest::newRow("a fractional term") << "term" << "1.5" << product << "Prazo inválido.";
        QTest::newRow("a term in words") << "term" << "seis" << product << "Prazo inválido.";
        // "0" is a readable whole number, so it gets the message that names the range, not the one
        // for an unreadable term.
        QTest::newRow("below the minimum") << "term" << "0" << product << "Use um prazo entre 1 e 12 meses.";
        QTest::newRow("at the minimum") << "term" << "1" << product << "";
        QTest::newRow("at the maximum") << "term" << "12" << product << "";
        QTest::newRow("above the maximum") << "term" << "13" << product << "Use um prazo entre 1 e 12 meses.";
        QTest::newRow("weeks below the range") << "term" << "1" << weekly(10, 90)
                                               << "Use um prazo entre 2 e 12 semanas.";
        QTest::newRow("weeks inside the range") << "term" << "4" << weekly(10, 90) << "";
    }
    void checksEachField()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(Json, product);
        QFETCH(QString, message);
        std::optional<QString> problem;
        // The client check receives a list holding `kClientA` alone. `kClientB` is therefore well
        // formed but not offered, and is refused just like an empty choice.
        if (field == QStringLiteral("client"))
            problem = clientProblem(text, {{kClientA, QStringLiteral("Ana Machava · CLI-1")}});
        else if (field == QStringLiteral("product"))
            problem = productProblem(text);
        else if (field == QStringLiteral("amount"))
            problem = amountProblem(text);
        else
            problem = termProblem(text, CreditProduct(product));
        // No problem comes back as an empty optional, turned into an empty string here so that it
        // can be compared with the column.
        QCOMPARE(problem.value_or(QString()), message);
    }

    // A term leaves as months plus optional days. Month products fill the months and leave the
    // days unset; the others send 1 as the month and carry the real length in days, so 4 weeks
    // become 1 and 4 * 7 = 28. The month stays 1 for 45 days too.
    void sendsTheTermInTheServersTerms_data()
    {
        QTest::addColumn<Json>("product");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<RequestTerm>("term");
        QTest::newRow("months as they are") << monthly() << qint64(6) << RequestTerm{6, std::nullopt};
        QTest::newRow("four weeks: one month and 28 days") << weekly(10, 90) << qint64(4) << RequestTerm{1, 28};
        QTest::newRow("days: one month and the days")
            << Json{{"term_unit", "days"}} << qint64(45) << RequestTerm{1, 45};
    }
    void sendsTheTermInTheServersTerms()
    {
        QFETCH(Json, product);
        QFETCH(qint64, count);
        QFETCH(RequestTerm, term);
        QCOMPARE(requestTerm(count, CreditProduct(product)), term);
    }

    // Options without a proper identifier are dropped and the order of the rest is kept. Search
    // and index then work on the filtered list.
    void offersOnlyClientsWithAProperIdentifier()
    {
        const QList<QPair<QString, QString>> options{{kClientA, QStringLiteral("Rui Langa · CLI-7")},
                                                     {QStringLiteral("42"), QStringLiteral("Sem Identificador")},
                                                     {kClientB, QStringLiteral("Rui Langa · CLI-9")}};
        const QList<ClientEntry> entries = clientEntries(options);
        // Namesakes stay apart, each with its own identifier.
        QCOMPARE(entries, (QList<ClientEntry>{{kClientA, QStringLiteral("Rui Langa · CLI-7")},
                                              {kClientB, QStringLiteral("Rui Langa · CLI-9")}}));
        // The search ignores case and surrounding blanks, and text that is nothing but blanks
        // filters nothing out. The parentheses round the expected list keep the macro from
        // splitting it at the commas inside the braces.
        QCOMPARE(matchingItems(entries, QStringLiteral("  cli-9 ")),
                 (QList<ClientEntry>{{kClientB, QStringLiteral("Rui Langa · CLI-9")}}));
        QCOMPARE(matchingItems(entries, QStringLiteral("   ")), entries);
        QVERIFY(matchingItems(entries, QStringLiteral("ana")).isEmpty());
        // The index counts kept entries: `kClientB` was third among the options but is second
        // here, hence 1.
        QCOMPARE(entryIndex(entries, kClientB), std::optional<int>(1));
        QCOMPARE(entryIndex(entries, QStringLiteral("42")), std::nullopt);
    }

    // "a" stands first in each list, so a result of "b" can only come from a match on name or
    // code, and "a" in the last row shows the fall back to the first product.
    void preselectsTheQuickCreditProduct_data()
    {
        QTest::addColumn<Json>("products");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("by name, accents and case aside")
            << Json::array({Json{{"id", "a"}, {"name", "PME"}}, Json{{"id", "b"}, {"name", " CRÉDITO RÁPIDO "}}}) << "b";
        QTest::newRow("by name without accents")
            << Json::array({Json{{"id", "a"}, {"name", "PME"}}, Json{{"id", "b"}, {"name", "credito rapido"}}}) << "b";
        QTest::newRow("by code") << Json::array({Json{{"id", "a"}, {"name", "PME"}},
                                                 Json{{"id", "b"}, {"name", "Expresso"}, {"code", "CR-Rápido-01"}}})
                                 << "b";
        QTest::newRow("otherwise the first")
            << Json::array({Json{{"id", "a"}, {"name", "PME"}}, Json{{"id", "b"}, {"name", "Agrícola"}}}) << "a";
    }
    void preselectsTheQuickCreditProduct()
    {
        QFETCH(Json, products);
        QFETCH(QString, chosen);
        const std::vector<Json> list(products.begin(), products.end());
        QCOMPARE(productId(defaultProduct(list).value()), chosen);
        // An identifier that is no longer in the list gives the default product, while one that is
        // still there wins over the default, even when the default is "b".
        QCOMPARE(productId(selectedProduct(list, QStringLiteral("gone")).value()), chosen);
        QCOMPARE(productId(selectedProduct(list, QStringLiteral("a")).value()), QStringLiteral("a"));
        QCOMPARE(defaultProduct({}), std::nullopt);
    }

    // The amount is in cents and printed with a dot for thousands and a comma for decimals:
    // 1250000 gives 12.500,00. Notes are trimmed, and blank notes drop their line together with
    // the line break before it.
    void correctionCarriesAmountTermAndNotes()
    {
        QCOMPARE(correctionReason(1250000, 6, QStringLiteral("meses"), QStringLiteral("  Cliente antigo  ")),
                 QStringLiteral("Montante solicitado: 12.500,00 MT\nPrazo: 6 meses\nCliente antigo"));
        QCOMPARE(correctionReason(0, 4, QStringLiteral("semanas"), QStringLiteral("   ")),
                 QStringLiteral("Montante solicitado: 0,00 MT\nPrazo: 4 semanas"));
    }

    // A missing tone is written as -1, so that one int column can hold both cases. The score
    // appears in brackets only when the record has one, as the "bad" and "blocked" rows show.
    void risksThatWarrantABanner_data()
    {
        QTest::addColumn<Json>("risk");
        QTest::addColumn<int>("tone"); // -1 none
        QTest::addColumn<QString>("text");
        QTest::newRow("bad")
            << Json{{"riskClass", "bad"}, {"label", "Risco elevado"}, {"score", 35},
                    {"reasons", Json::array({"Atrasos recentes", "Sem rendimento"})}}
            << int(RiskTone::Error) << "Risco elevado (35/100): Atrasos recentes · Sem rendimento.";
        QTest::newRow("blocked adds the way out")
            << Json{{"riskClass", "blocked"}, {"label", "Bloqueado"}, {"reasons", Json::array({"Abatido"})}}
            << int(RiskTone::Error)
            << "Bloqueado: Abatido. Novo crédito só com decisão excepcional do gestor na Central de risco.";
        QTest::newRow("watch without reasons") << Json{{"riskClass", "watch"}, {"label", "Em observação"}, {"score", 61}}
                                               << int(RiskTone::Warning) << "Em observação (61/100): .";
        QTest::newRow("good") << Json{{"riskClass", "good"}, {"label", "Bom"}} << -1 << "";
        QTest::newRow("none") << Json{{"riskClass", "none"}} << -1 << "";
        // Risk data that is not a JSON object counts as no risk, even when the array holds the
        // word "bad".
        QTest::newRow("no object") << Json::array({"bad"}) << -1 << "";
    }
    void risksThatWarrantABanner()
    {
        QFETCH(Json, risk);
        QFETCH(int, tone);
        QFETCH(QString, text);
        const std::optional<RiskTone> found = riskTone(risk);
        QCOMPARE(found ? int(*found) : -1, tone);
        // The banner text is compared only for risks that have a tone, so the empty texts in the
        // other rows are placeholders.
        if (found)
            QCOMPARE(riskBannerText(risk), text);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so moc's output has to be included after it;
// without that the meta-object is undefined at link time.
QTEST_MAIN(FinancingRequestRulesTest)
#include "financing_request_rules_test.moc"
