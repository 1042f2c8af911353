/*
 * Pins down how dates, moments and phone numbers appear on screen, with a dash standing for
 * whatever cannot be shown. Most tests are tables: Qt Test runs the function ending in _data
 * first, then calls its partner once for each row. Moments passed as QDateTime are printed in the
 * zone they carry, while texts from records are converted to local time first. Those expected
 * times rest on the zone set in initTestCase.
 */
#include "core/domain/formatters.h"

#include <QTest>
#include <QTimeZone>
#include <ctime>

// Lets Json travel through QVariant, which addColumn, the row values and QFETCH rely on.
Q_DECLARE_METATYPE(Json)

class FormattersTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test and before its data function, so the local
    // times built in the tables already use this zone.
    void initTestCase()
    {
        // The expected local times below are Maputo's (UTC+2, no summer time).
        qputenv("TZ", "Africa/Maputo");
        // The C library caches the zone, so changing the variable alone might not reach
        // conversions; tzset makes it read TZ again.
        tzset();
    }

    void formatsDates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("numeric");
        QTest::addColumn<QString>("readable");
        QTest::newRow("day and month padded") << QDate(2026, 3, 5) << QStringLiteral("05/03/2026") << QStringLiteral("05 mar 2026");
        // Day and month are padded to two digits but the year is not padded to four: year 999
        // gives 02/01/999.
        QTest::newRow("year 999 unpadded") << QDate(999, 1, 2) << QStringLiteral("02/01/999") << QStringLiteral("02 jan 999");
        QTest::newRow("invalid date") << QDate() << QStringLiteral("—") << QStringLiteral("—");
        const char *months[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
        // Day 28 exists in each month, so the loop needs no special case for February. The width
        // of 2 with a zero as fill turns month 3 into 03, and the month's short name serves as
        // both row name and expected text.
        for (int month = 1; month <= 12; ++month)
            QTest::newRow(months[month - 1]) << QDate(2025, month, 28)
                                             << QStringLiteral("28/%1/2025").arg(month, 2, 10, QLatin1Char('0'))
                                             << QStringLiteral("28 %1 2025").arg(QLatin1String(months[month - 1]));
    }
    void formatsDates()
    {
        QFETCH(QDate, date);
        QFETCH(QString, numeric);
        QFETCH(QString, readable);
        QCOMPARE(formatDate(date), numeric);
        QCOMPARE(formatReadableDate(date), readable);
    }

    void formatsMomentsAsGiven_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("numeric");
        QTest::addColumn<QString>("readable");
        QTest::addColumn<QString>("withTime");
        QTest::newRow("local afternoon") << QDateTime(QDate(2026, 3, 5), QTime(14, 7), Qt::LocalTime)
                                         << QStringLiteral("05/03/2026") << QStringLiteral("05 mar 2026")
                                         << QStringLiteral("05 mar 2026, 14:07");
        // No move to local time: a late UTC instant keeps its UTC day and hour.
        QTest::newRow("UTC late evening") << QDateTime(QDate(2026, 3, 5), QTime(23, 30), Qt::UTC)
                                          << QStringLiteral("05/03/2026") << QStringLiteral("05 mar 2026")
                                          << QStringLiteral("05 mar 2026, 23:30");
        QTest::newRow("midnight") << QDateTime(QDate(2026, 12, 31), QTime(0, 0), Qt::UTC)
                                  << QStringLiteral("31/12/2026") << QStringLiteral("31 dez 2026")
                                  << QStringLiteral("31 dez 2026, 00:00");
        // The time is cut to the minute, not rounded: 09:05:59 stays 09:05.
        QTest::newRow("seconds are not shown") << QDateTime(QDate(2026, 1, 9), QTime(9, 5, 59), Qt::UTC)
                                               << QStringLiteral("09/01/2026") << QStringLiteral("09 jan 2026")
                                               << QStringLiteral("09 jan 2026, 09:05");
        QTest::newRow("invalid") << QDateTime() << QStringLiteral("—") << QStringLiteral("—") << QStringLiteral("—");
    }
    void formatsMomentsAsGiven()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, numeric);
        QFETCH(QString, readable);
        QFETCH(QString, withTime);
        QCOMPARE(formatDate(moment), numeric);
        QCOMPARE(formatReadableDate(moment), readable);
        QCOMPARE(formatReadableDateTime(moment), withTime);
    }

    void readsRecordDates_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("dateTime");
        QTest::newRow("date alone is local midnight")
            << Json("2026-03-05") << QStringLiteral("05 mar 2026") << QStringLiteral("05 mar 2026, 00:00");
        // 23:30 UTC plus two hours is 01:30 on the 6th, so the day changes even when only the date
        // is shown.
        QTest::newRow("UTC late evening is the next local day")
            << Json("2026-03-05T23:30:00Z") << QStringLiteral("06 mar 2026") << QStringLiteral("06 mar 2026, 01:30");
        QTest::newRow("lower-case zone letter")
            << Json("2026-03-05T10:00:00z") << QStringLiteral("05 mar 2026") << QStringLiteral("05 mar 2026, 12:00");
        // 59.999999 seconds must not round up to the next minute: 14:07 UTC becomes 16:07, not
        // 16:08.
        QTest::newRow("fraction of a second")
            << Json("2026-03-05T14:07:59.999999Z") << QStringLiteral("05 mar 2026") << QStringLiteral("05 mar 2026, 16:07");
        // The offset is taken off to reach UTC and the local two hours are added: 14:07 - 5:00 =
        // 09:07 UTC, which is 11:07 local.
        QTest::newRow("offset with colon")
            << Json("2026-03-05T14:07:00+05:00") << QStringLiteral("05 mar 2026") << QStringLiteral("05 mar 2026, 11:07");
        // A negative offset is added on the way to UTC: 14:07 + 1:30 = 15:37, then 17:37 local.
        // The minutes carry the same sign as the hours.
        QTest::newRow("negative offset without colon")
            << Json("2026-03-05T14:07:00-0130") << QStringLiteral("05 mar 2026") << QStringLiteral("05 mar 2026, 17:37");
        // 01:00 at +03 is 22:00 UTC on the 4th, and the local two hours bring it back to midnight
        // on the 5th.
        QTest::newRow("offset in hours")
            << Json("2026-03-05T01:00:00+03") << QStringLiteral("05 mar 2026") << QStringLiteral("05 mar 2026, 00:00");
        // Without a zone the text is taken as local already, so the hour is shown unchanged.
        QTest::newRow("local time without zone")
            << Json("2026-03-05T14:07:00") << QStringLiteral("05 mar 2026") << QStringLiteral("05 mar 2026, 14:07");
        QTest::newRow("blank between date and time")
            << Json("2026-03-05 14:07") << QStringLiteral("05 mar 2026") << QStringLiteral("05 mar 2026, 14:07");
        const QString none = QStringLiteral("—");
        QTest::newRow("null") << Json() << none << none;
        QTest::newRow("empty text") << Json("") << none << none;
        QTest::newRow("a word") << Json("amanhã") << none << none;
        QTest::newRow("day-first text") << Json("05/03/2026") << none << none;
        // A well-formed text still has to name a real day; it is not carried over to 2 March.
        QTest::newRow("30 February") << Json("2026-02-30") << none << none;
        QTest::newRow("month 13") << Json("2026-13-01") << none << none;
        QTest::newRow("hour 25") << Json("2026-03-05T25:00:00Z") << none << none;
        QTest::newRow("offset hour 24") << Json("2026-03-05T10:00:00+24:00") << none << none;
        // The digits would read as a date in year, month, day order, but only text is considered,
        // so a number gives the dash.
        QTest::newRow("a number") << Json(20260305) << none << none;
        QTest::newRow("text after the date") << Json("2026-03-05x") << none << none;
        // A regular expression ending in $ can match just before a final line break, so this row
        // holds the reader to the whole text.
        QTest::newRow("line break after the date") << Json("2026-03-05\n") << none << none;
    }
    void readsRecordDates()
    {
        QFETCH(Json, value);
        QFETCH(QString, date);
        QFETCH(QString, dateTime);
        QCOMPARE(readableDate(value), date);
        QCOMPARE(readableDate(value, true), dateTime);
        // The QString overload must agree with the Json one. Null and the number have no text to
        // hand over, so those rows skip this part.
        if (value.is_string()) {
            const QString text = QString::fromStdString(value.get<std::string>());
            QCOMPARE(readableDate(text), date);
            QCOMPARE(readableDate(text, true), dateTime);
        }
    }

    void readsTheInstantOfAnIsoText()
    {
        // The fraction is a decimal part of a second, not a count of milliseconds: .25 means 250
        // ms, not 25 ms.
        const auto moment = readIsoMoment(QStringLiteral("2026-03-05T23:30:00.25Z"));
        QVERIFY(moment.has_value());
        QCOMPARE(moment->toUTC(), QDateTime(QDate(2026, 3, 5), QTime(23, 30, 0, 250), Qt::UTC));
        // Month and day need two digits each; a refusal is an empty optional, not an invalid
        // QDateTime.
        QVERIFY(!readIsoMoment(QStringLiteral("2026-3-5")).has_value());
    }

    void formatsPhoneNumbers_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("shown");
        // Each way of writing the same mobile number must come out in this one grouping.
        const QString grouped = QStringLiteral("+258 84 123 4567");
        QTest::newRow("null") << Json() << QStringLiteral("—");
        QTest::newRow("empty") << Json("") << QStringLiteral("—");
        QTest::newRow("blank") << Json("   ") << QStringLiteral("—");
        QTest::newRow("bare mobile") << Json("841234567") << grouped;
        QTest::newRow("with 258") << Json("258841234567") << grouped;
        QTest::newRow("with +258") << Json("+258841234567") << grouped;
        QTest::newRow("already grouped") << Json("+258 84 123 4567") << grouped;
        QTest::newRow("brackets and dashes") << Json("(+258) 84-123-4567") << grouped;
        QTest::newRow("blanks around") << Json("  841234567 ") << grouped;
        QTest::newRow("stored as a number") << Json(841234567) << grouped;
        // The second digit decides whether nine digits starting with 8 are a mobile number: 82 and
        // 87 are the outer accepted values, and the rows for 80, 81, 88 and 89 fix the borders on
        // both sides.
        QTest::newRow("first mobile range 82") << Json("821234567") << QStringLiteral("+258 82 123 4567");
        QTest::newRow("last mobile range 87") << Json("871234567") << QStringLiteral("+258 87 123 4567");
        QTest::newRow("landline as stored") << Json("21123456") << QStringLiteral("21123456");
        // A number that is not recognised as mobile loses only its outer blanks; the spacing
        // inside stays as stored.
        QTest::newRow("landline trimmed, spacing kept") << Json(" 21 123 456 ") << QStringLiteral("21 123 456");
        // Twelve digits are not enough to be regrouped: the first three must be 258, otherwise the
        // number is left alone.
        QTest::newRow("foreign twelve digits") << Json("351912345678") << QStringLiteral("351912345678");
        QTest::newRow("80 is no mobile") << Json("801234567") << QStringLiteral("801234567");
        QTest::newRow("81 is no mobile") << Json("811234567") << QStringLiteral("811234567");
        QTest::newRow("88 is no mobile") << Json("881234567") << QStringLiteral("881234567");
        QTest::newRow("89 is no mobile") << Json("891234567") << QStringLiteral("891234567");
        // One digit too many means no match, with or without the 258 prefix, so the number is
        // shown whole instead of being cut to nine digits.
        QTest::newRow("ten digits") << Json("8412345678") << QStringLiteral("8412345678");
        QTest::newRow("258 and ten digits") << Json("2588412345678") << QStringLiteral("2588412345678");
        QTest::newRow("00258 prefix is not stripped") << Json("00258841234567") << QStringLiteral("00258841234567");
    }
    void formatsPhoneNumbers()
    {
        QFETCH(Json, value);
        QFETCH(QString, shown);
        QCOMPARE(formatPhone(value), shown);
    }
};

// The tests need an event loop but no display, hence the guiless main. The class has Q_OBJECT in a
// .cpp file, so the generated .moc must be included after it.
QTEST_GUILESS_MAIN(FormattersTest)
#include "formatters_test.moc"
