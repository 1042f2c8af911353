/*
 * Checks how a RateTier is labelled, serialised, chosen for a term and explained to the client in
 * a Portuguese example sentence. Rates are held in basis points, so 100 of them make one percent.
 * The declarations ahead of the test class let Qt Test carry vectors and optionals of tiers in its
 * data tables and print an optional tier when a comparison fails.
 */
#include "features/credit/domain/rate_tier.h"

#include <QTest>

// Registers the type with Qt's meta-type system, through which addColumn and QFETCH store and
// return the table values.
Q_DECLARE_METATYPE(std::vector<RateTier>)
Q_DECLARE_METATYPE(std::optional<RateTier>)

namespace QTest {
// QCOMPARE calls this to describe both sides of a mismatch. The specialisation has to be declared
// before the first comparison of this type, or the general template would already have been
// instantiated.
template<>
char *toString(const std::optional<RateTier> &tier)
{
    // Qt Test frees the returned buffer with delete[], so even a fixed word must be a heap copy.
    if (!tier)
        return qstrdup("none");
    return qstrdup(QStringLiteral("(%1, %2)").arg(tier->upTo).arg(tier->rateBps).toUtf8().constData());
}
} // namespace QTest

class RateTierTest : public QObject
{
    Q_OBJECT

private slots:
    void rateLabel_data()
    {
        QTest::addColumn<qint64>("rateBps");
        QTest::addColumn<QString>("label");
        // The label is the rate divided by 100 with two decimals: 1250 gives 12.50 and 1 gives
        // 0.01.
        QTest::newRow("two decimals") << qint64(1250) << QStringLiteral("12.50%");
        QTest::newRow("whole percent") << qint64(500) << QStringLiteral("5.00%");
        QTest::newRow("one basis point") << qint64(1) << QStringLiteral("0.01%");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0.00%");
    }
    void rateLabel()
    {
        QFETCH(qint64, rateBps);
        QFETCH(QString, label);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((RateTier{3, rateBps}).rateLabel(), label);
    }

    // The keys must come out in the order they were written; a JSON type that sorts them would put
    // rateBps first.
    void toJsonKeepsKeyOrder() { QCOMPARE((RateTier{6, 900}).toJson().dump(), std::string(R"({"upTo":6,"rateBps":900})")); }

    void tierFor_data()
    {
        QTest::addColumn<std::vector<RateTier>>("tiers");
        QTest::addColumn<qint64>("term");
        QTest::addColumn<std::optional<RateTier>>("tier");
        // A tier covers terms up to and including upTo, so 3 still gets 500 and 4 moves on to 900.
        const std::vector<RateTier> sorted{{3, 500}, {6, 900}};
        QTest::newRow("term 1") << sorted << qint64(1) << std::optional<RateTier>(RateTier{3, 500});
        QTest::newRow("term 3 is within the first") << sorted << qint64(3) << std::optional<RateTier>(RateTier{3, 500});
        QTest::newRow("term 4") << sorted << qint64(4) << std::optional<RateTier>(RateTier{6, 900});
        QTest::newRow("term 6") << sorted << qint64(6) << std::optional<RateTier>(RateTier{6, 900});
        QTest::newRow("term 7 is beyond every tier") << sorted << qint64(7) << std::optional<RateTier>();
        // The first tier that fits wins and nothing is sorted: term 2 meets the tier up to 6
        // first, although the one up to 3 also covers it.
        QTest::newRow("stored order decides") << std::vector<RateTier>{{6, 900}, {3, 500}} << qint64(2)
                                              << std::optional<RateTier>(RateTier{6, 900});
        QTest::newRow("no tiers") << std::vector<RateTier>{} << qint64(1) << std::optional<RateTier>();
    }
    void tierFor()
    {
        QFETCH(std::vector<RateTier>, tiers);
        QFETCH(qint64, term);
        QFETCH(std::optional<RateTier>, tier);
        QCOMPARE(rateTierFor(tiers, term), tier);
    }

    void example_data()
    {
        QTest::addColumn<std::vector<RateTier>>("tiers");
        QTest::addColumn<QString>("unitWord");
        // Without tiers the result is no value at all, which is not the same as an empty sentence.
        QTest::addColumn<std::optional<QString>>("example");
        QTest::newRow("no tiers") << std::vector<RateTier>{} << QStringLiteral("meses") << std::optional<QString>();
        QTest::newRow("one tier of 5 %")
            << std::vector<RateTier>{{3, 500}} << QStringLiteral("meses")
            << std::optional<QString>(QStringLiteral(
                   "Exemplo com 1.000,00 MT: devolve até 3 meses \u2192 paga 50,00 MT de juros (total 1.050,00 MT)."));
        // On 1.000,00 a rate of 250 costs 25,00 and 1234 costs 123,40. The unit word is inserted
        // as given, hence "1 semanas", and a semicolon joins the tiers.
        QTest::newRow("two tiers, the word never singular")
            << std::vector<RateTier>{{1, 250}, {2, 1234}} << QStringLiteral("semanas")
            << std::optional<QString>(QStringLiteral(
                   "Exemplo com 1.000,00 MT: devolve até 1 semanas \u2192 paga 25,00 MT de juros (total 1.025,00 MT); "
                   "devolve até 2 semanas \u2192 paga 123,40 MT de juros (total 1.123,40 MT)."));
    }
    void example()
    {
        QFETCH(std::vector<RateTier>, tiers);
        QFETCH(QString, unitWord);
        QFETCH(std::optional<QString>, example);
        QCOMPARE(tierExample(tiers, unitWord), example);
    }
};

QTEST_GUILESS_MAIN(RateTierTest)
#include "rate_tier_test.moc"
