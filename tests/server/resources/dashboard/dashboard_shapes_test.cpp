/*
 * Passes small in-memory movements and loans to the dashboard's shaping functions and compares the
 * JSON they return; no server or database is started here. The series tests share one sparse set
 * of days and vary only the range asked for, while the band, currency and distribution tests write
 * their input in place. The amounts are small and mostly distinct, so a wrong total points to the
 * entry that was counted or missed.
 */
#include "server/resources/dashboard/dashboard_groupings.h"
#include "server/resources/dashboard/dashboard_movements.h"

#include <QtTest>

using namespace server;

// The dashboard's series and groupings over known movements and loans:
// bucket sizes and their edges, quiet buckets kept, the month series, the
// age bands' and PAR's edges, and distributions without empty labels.
namespace {

DayMovement moved(qint64 disbursed, qint64 collected, qint64 requests)
{
    DayMovement movement;
    movement.disbursedCents = disbursed;
    movement.collectedCents = collected;
    movement.requests = requests;
    return movement;
}

// Keeps the items' order, so comparing the list checks the sequence as well as the labels. A value
// that is not a string makes get throw.
QStringList labelsOf(const Json &items, const char *key)
{
    QStringList labels;
    for (const Json &item : items)
        labels << QString::fromStdString(item[key].get<std::string>());
    return labels;
}

OpenLoanLine loan(const char *currency, qint64 openPrincipal, int daysOverdue)
{
    OpenLoanLine line;
    line.currency = QString::fromLatin1(currency);
    line.openPrincipalCents = openPrincipal;
    // Balance and open principal get the same amount, so these tests do not tell which of the two
    // a grouping adds up.
    line.balanceCents = openPrincipal;
    line.daysOverdue = daysOverdue;
    return line;
}

} // namespace

class DashboardShapesTest : public QObject
{
    Q_OBJECT

private:
    // The days sit on the edges of February, which collects 40 + 2 = 42 in all. A date without an
    // entry is a quiet day.
    DayMovements m_days {
        {QDate(2026, 1, 31), moved(100, 0, 1)},
        {QDate(2026, 2, 1), moved(0, 40, 0)},
        {QDate(2026, 2, 28), moved(0, 2, 2)},
        {QDate(2026, 3, 1), moved(7, 0, 0)},
    };

private slots:
    void periodBucketsByDayUpTo62Days_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("buckets");
        QTest::addColumn<QList<qint64>>("collected");
        QTest::newRow("one day") << QDate(2026, 2, 1) << QDate(2026, 2, 1) << QStringList {u"2026-02-01"_qs}
                                 << QList<qint64> {40};
        // 31 January has an entry with nothing collected and 2 February has no entry at all, yet
        // both get a bucket of 0.
        QTest::newRow("quiet days kept") << QDate(2026, 1, 31) << QDate(2026, 2, 2)
                                         << QStringList {u"2026-01-31"_qs, u"2026-02-01"_qs, u"2026-02-02"_qs}
                                         << QList<qint64> {0, 40, 0};
        // 62 days: still one bucket a day; 63: one a month, cut at the range.
        QTest::newRow("63 days by month") << QDate(2026, 1, 31) << QDate(2026, 4, 3)
                                          << QStringList {u"2026-01"_qs, u"2026-02"_qs, u"2026-03"_qs, u"2026-04"_qs}
                                          << QList<qint64> {0, 42, 0, 0};
        // 1 February lies one day before the range, so its 40 is left out and February shows only
        // the 2 of the 28th.
        QTest::newRow("months cut at the range") << QDate(2026, 2, 2) << QDate(2026, 5, 1)
                                                 << QStringList {u"2026-02"_qs, u"2026-03"_qs, u"2026-04"_qs,
                                                                 u"2026-05"_qs}
                                                 << QList<qint64> {2, 0, 0, 0};
    }
    void periodBucketsByDayUpTo62Days()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, buckets);
        QFETCH(QList<qint64>, collected);
        // Both ends of the range count: the "one day" row gives the same date twice and expects
        // one bucket.
        const Json items = periodTrend(m_days, {from, to});
        QCOMPARE(labelsOf(items, "bucket"), buckets);
        QList<qint64> sums;
        for (const Json &item : items)
            sums << item["collected_cents"].get<qint64>();
        QCOMPARE(sums, collected);
    }

    // 31 days of January, 28 of February and 3 of March make 62, the last length that is still
    // split by day.
    void sixtyTwoDaysStayDaily()
    {
        const Json items = periodTrend(m_days, {QDate(2026, 1, 1), QDate(2026, 3, 3)});
        QCOMPARE(items.size(), std::size_t(62));
        QCOMPARE(items[30]["bucket"], Json("2026-01-31"));
        QCOMPARE(items[30]["disbursed_cents"], Json(100));
        QCOMPARE(items[30]["requests"], Json(1));
    }

    // Counts back from the month of the given date, that month included: twelve months ending in
    // March 2026 start in April 2025. The final check ends the range on 27 February, so the 2
    // collected on the 28th drop out and 40 remains of 42.
    void monthSeriesEndWithTheLastMonth()
    {
        const Json twelve = monthTrend(m_days, QDate(2026, 3, 1), 12);
        QCOMPARE(twelve.size(), std::size_t(12));
        QCOMPARE(twelve.front()["month"], Json("2025-04"));
        QCOMPARE(twelve.back()["month"], Json("2026-03"));
        const Json three = monthTrend(m_days, QDate(2026, 3, 1), 3);
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into more macro arguments.
        QCOMPARE(labelsOf(three, "month"), (QStringList {u"2026-01"_qs, u"2026-02"_qs, u"2026-03"_qs}));
        QCOMPARE(three[0]["disbursed_cents"], Json(100));
        QCOMPARE(three[1]["collected_cents"], Json(42));
        QCOMPARE(three[1]["requests"], Json(2));
        QCOMPARE(three[2]["disbursed_cents"], Json(7));
        // The item's keys, in order.
        QCOMPARE(QString::fromStdString(three[0].dump()),
                 u"{\"month\":\"2026-01\",\"disbursed_cents\":100,\"collected_cents\":0,\"requests\":1}"_qs);
        // The last month counts up to the range's end only.
        QCOMPARE(monthTrend(m_days, QDate(2026, 2, 27), 1)[0]["collected_cents"], Json(40));
    }

    void trendWindowCoversTwelveMonths()
    {
        QCOMPARE(trendWindow({QDate(2026, 3, 5), QDate(2026, 3, 20)}).from, QDate(2025, 4, 1));
        // The window starts at the earlier of two dates: the first day of the month eleven months
        // before the end's month, or the range's own start. A start in 2020 is therefore kept, not
        // cut to 2025-04-01.
        QCOMPARE(trendWindow({QDate(2020, 1, 1), QDate(2026, 3, 20)}).from, QDate(2020, 1, 1));
        QCOMPARE(trendWindow({QDate(2026, 3, 5), QDate(2026, 3, 20)}).to, QDate(2026, 3, 20));
    }

    // Each loan is a different power of two, so a band's sum can come from one set of loans only.
    // Both edges of each middle band are covered: 30 days falls in the second band and 31 in the
    // third.
    void ageingBandEdges()
    {
        const std::vector<OpenLoanLine> loans {loan("MZN", 1, 0),   loan("MZN", 2, 1),    loan("MZN", 4, 30),
                                               loan("MZN", 8, 31),  loan("MZN", 16, 90),  loan("MZN", 32, 91),
                                               loan("MZN", 64, 180), loan("MZN", 128, 181), loan("USD", 256, 4000)};
        const Json bands = ageingBands(loans);
        QCOMPARE(labelsOf(bands, "band"), (QStringList {u"Em dia"_qs, u"1 até 30 dias"_qs, u"31 até 90 dias"_qs,
                                                        u"91 até 180 dias"_qs, u"Mais de 180 dias"_qs}));
        // Sum and loan count for each band: 2 + 4 = 6, 8 + 16 = 24, 32 + 64 = 96. The last, 128 +
        // 256 = 384, adds MZN and USD cents together, as the bands do not split by currency.
        const std::vector<std::pair<qint64, qint64>> expected {{1, 1}, {6, 2}, {24, 2}, {96, 2}, {384, 2}};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(bands[i]["outstandingCents"].get<qint64>(), expected[i].first);
            QCOMPARE(bands[i]["loans"].get<qint64>(), expected[i].second);
        }
        // Always all five, also with no loan.
        const Json empty = ageingBands({});
        QCOMPARE(empty.size(), std::size_t(5));
        QCOMPARE(empty[4]["loans"], Json(0));
    }

    // PAR counts loans more than 30 or 90 days late, the limit itself excluded. For MZN that gives
    // 2 + 4 + 8 = 14 and 8, out of 15 outstanding.
    void currencyParEdges()
    {
        const Json list = currencyExposure({loan("MZN", 1, 30), loan("MZN", 2, 31), loan("MZN", 4, 90),
                                            loan("MZN", 8, 91), loan("EUR", 16, 0)});
        QCOMPARE(QString::fromStdString(list.dump()),
                 u"[{\"currency\":\"EUR\",\"outstandingCents\":16,\"par30Cents\":0,\"par90Cents\":0},"
                 "{\"currency\":\"MZN\",\"outstandingCents\":15,\"par30Cents\":14,\"par90Cents\":8}]"_qs);
        QCOMPARE(currencyExposure({}), Json::array());
    }

    void distributionsListOnlyWhatExists()
    {
        // Paid and Settled share one label, so 1 + 2 gives 3.
        QCOMPARE(QString::fromStdString(loanDistribution({{LoanState::Open, 3},
                                                          {LoanState::Paid, 1},
                                                          {LoanState::Settled, 2}})
                                            .dump()),
                 u"[{\"label\":\"active\",\"count\":3},{\"label\":\"settled\",\"count\":3}]"_qs);
        QCOMPARE(loanDistribution({{LoanState::WrittenOff, 1}}).size(), std::size_t(1));
        QCOMPARE(loanDistribution({}), Json::array());
        // A missing gender and the unrecognised "Feminino" are counted together under
        // "not_informed", 1 + 1 = 2.
        QCOMPARE(QString::fromStdString(
                     clientDistribution({{u"female"_qs, 2}, {QString(), 1}, {u"Feminino"_qs, 1}, {u"male"_qs, 4}})
                         .dump()),
                 u"[{\"label\":\"male\",\"count\":4},{\"label\":\"female\",\"count\":2},"
                 "{\"label\":\"not_informed\",\"count\":2}]"_qs);
    }
};

QTEST_GUILESS_MAIN(DashboardShapesTest)
#include "dashboard_shapes_test.moc"
