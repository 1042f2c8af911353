/*
 * Checks how a pair of date parameters becomes a DayRange, how monthOf builds the range used when
 * both are absent, and how instantBounds turns a range into UTC instants. The parsing table gives
 * each row either the expected days or the expected refusal text, and one test function handles
 * both outcomes.
 */
#include "server/api/day_range.h"
#include "server/http/http_error.h"

#include <QtTest>

using namespace server;

// The from/to parameters of the figure reads: both or neither, real days
// only, in order, at most 3660 days; and the instants a range covers in the
// institution's zone.
class DayRangeTest : public QObject
{
    Q_OBJECT

private:
    // Keeps an absent parameter apart from an empty one: a null QString becomes an empty optional,
    // while "" becomes a present, empty string. The "empty from" row depends on this, as it
    // expects the format refusal and not the one for a missing date.
    static std::optional<std::string> optional(const QString &text)
    {
        return text.isNull() ? std::optional<std::string>() : std::optional<std::string>(text.toStdString());
    }

private slots:
    void parses_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("refusal");   // "" when accepted
        // An invalid date that fills the day columns of refused rows; parsing throws before they
        // are compared.
        const QDate none;
        const QString ok;
        QTest::newRow("neither: the fallback") << QString() << QString() << QDate(2026, 3, 1) << QDate(2026, 3, 31) << ok;
        QTest::newRow("one day") << "2026-03-05" << "2026-03-05" << QDate(2026, 3, 5) << QDate(2026, 3, 5) << ok;
        QTest::newRow("leap day") << "2028-02-29" << "2028-03-01" << QDate(2028, 2, 29) << QDate(2028, 3, 1) << ok;
        // Both ends count. From 2020-01-01 to 2030-01-01 is 3653 days, with three leap days, and
        // six more reach 7 January: a difference of 3659, so 3660 days covered. The last row of
        // the table goes one day further and is refused.
        QTest::newRow("exactly 3660 days") << "2020-01-01" << "2030-01-07" << QDate(2020, 1, 1) << QDate(2030, 1, 7)
                                           << ok;
        const QString both = u"Indique a data inicial e a data final do período."_qs;
        const QString format = u"As datas do período são inválidas: use o formato AAAA-MM-DD."_qs;
        QTest::newRow("only from") << "2026-03-01" << QString() << none << none << both;
        QTest::newRow("only to") << QString() << "2026-03-01" << none << none << both;
        QTest::newRow("empty from") << "" << "2026-03-01" << none << none << format;
        QTest::newRow("no such day") << "2026-02-29" << "2026-03-01" << none << none << format;
        QTest::newRow("month 13") << "2026-13-01" << "2026-12-01" << none << none << format;
        QTest::newRow("short month") << "2026-3-01" << "2026-03-05" << none << none << format;
        QTest::newRow("time attached") << "2026-03-01" << "2026-03-05T00:00:00Z" << none << none << format;
        // Ten characters long, like a proper date, so a length check alone would not refuse it.
        // The control character row below has the same length.
        QTest::newRow("signed year") << "+026-03-01" << "2026-03-05" << none << none << format;
        QTest::newRow("spaces") << " 2026-03-01" << "2026-03-05" << none << none << format;
        QTest::newRow("slashes") << "2026/03/01" << "2026/03/05" << none << none << format;
        // QDate has no year 0, so this counts as a day that does not exist.
        QTest::newRow("year zero") << "0000-01-01" << "0000-01-02" << none << none << format;
        QTest::newRow("control character") << u"2026-03-0\u0001"_qs << "2026-03-05" << none << none << format;
        // One day out of order is enough to refuse, while equal days are accepted as a range of
        // one day.
        QTest::newRow("from after to") << "2026-03-06" << "2026-03-05" << none << none
                                       << u"A data inicial do período é posterior à data final."_qs;
        QTest::newRow("3661 days") << "2020-01-01" << "2030-01-08" << none << none
                                   << u"O período não pode ter mais de 3660 dias."_qs;
    }
    void parses()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, refusal);
        // Any day of March gives 1 to 31 March, the range the "neither" row expects back.
        const DayRange fallback = monthOf(QDate(2026, 3, 17));
        try {
            const DayRange range = parseDayRange(optional(from), optional(to), fallback);
            // Reached only when nothing was thrown, so a row that names a refusal fails here. In
            // the other direction, an accepted row that throws fails in the handler, where its
            // empty refusal does not match the message.
            QVERIFY2(refusal.isEmpty(), "accepted a range it should refuse");
            QCOMPARE(range.from, first);
            QCOMPARE(range.to, last);
        } catch (const HttpError &error) {
            QCOMPARE(error.status(), 422);
            QCOMPARE(QString::fromStdString(error.message()), refusal);
        }
    }

    // The days chosen lie at the start, middle and end of their months, so the result must not
    // depend on the position of the day. December checks the turn of the year.
    void monthsEndOnTheirLastDay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("last");
        QTest::newRow("February of a leap year") << QDate(2028, 2, 10) << QDate(2028, 2, 29);
        QTest::newRow("February") << QDate(2026, 2, 28) << QDate(2026, 2, 28);
        QTest::newRow("December") << QDate(2026, 12, 31) << QDate(2026, 12, 31);
        QTest::newRow("April") << QDate(2026, 4, 1) << QDate(2026, 4, 30);
    }
    void monthsEndOnTheirLastDay()
    {
        QFETCH(QDate, day);
        QFETCH(QDate, last);
        const DayRange month = monthOf(day);
        QCOMPARE(month.from, QDate(day.year(), day.month(), 1));
        QCOMPARE(month.to, last);
    }

    // A day in Maputo starts at 22:00 UTC of the day before.
    void boundsAreTheZonesMidnights()
    {
        const DayRange range {QDate(2026, 3, 1), QDate(2026, 3, 31)};
        // Maputo is two hours ahead of UTC, so midnight on 1 March there is 22:00 UTC on 28
        // February.
        InstantBounds bounds = instantBounds(range, QTimeZone("Africa/Maputo"));
        QCOMPARE(bounds.from, u"2026-02-28T22:00:00.000Z"_qs);
        // The upper bound is the midnight that ends the last day, that is, the start of 1 April in
        // the zone. An instant equal to it already belongs to the next day.
        QCOMPARE(bounds.until, u"2026-03-31T22:00:00.000Z"_qs);
        bounds = instantBounds(range, QTimeZone("UTC"));
        QCOMPARE(bounds.from, u"2026-03-01T00:00:00.000Z"_qs);
        QCOMPARE(bounds.until, u"2026-04-01T00:00:00.000Z"_qs);
    }
};

QTEST_GUILESS_MAIN(DayRangeTest)
#include "day_range_test.moc"
