/*
 * Holds the calendar helpers and the styled controls to their visible behaviour. The two plain
 * functions, one classing a date and one placing the circle in a cell, run over data tables;
 * widgets are built, clicked or given a value, and then read back through their public state,
 * dynamic properties and named children. Qt Test runs each slot by itself, once for each row where
 * a _data slot exists, so no state passes from one test to the next. Object names such as
 * "metricIcon" are part of what is checked, because the children are looked up by them.
 */
#include "core/widgets/app_dropdown.h"
#include "core/widgets/chip_button.h"
#include "core/widgets/date_picker_field.h"
#include "core/widgets/day_calendar.h"
#include "core/widgets/expansion_tile.h"
#include "core/widgets/metric_tile.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/segmented_button.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QtTest>

// Table cells are stored as QVariant, so the enum has to be a known metatype before a column can
// hold it.
Q_DECLARE_METATYPE(DayLook)

class WidgetStylesTest : public QObject
{
    Q_OBJECT

private slots:
    void dayLooks_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<DayLook>("look");
        // March 2026 shown, the 5th chosen, today the 12th, dates offered
        // from 2 March 2026 to 30 April 2026.
        QTest::newRow("the chosen day") << QDate(2026, 3, 5) << DayLook::Selected;
        QTest::newRow("today") << QDate(2026, 3, 12) << DayLook::Today;
        QTest::newRow("another day") << QDate(2026, 3, 20) << DayLook::Plain;
        // 2 April is within the offered dates, so only its month sets it apart from a plain day.
        QTest::newRow("a day of April filling the grid") << QDate(2026, 4, 2) << DayLook::OtherMonth;
        // 1 March belongs to the month shown but comes one day before the first date, so the range
        // decides.
        QTest::newRow("before the first date") << QDate(2026, 3, 1) << DayLook::Disabled;
        // 1 May is outside March and also past 30 April. Expecting Disabled here settles that the
        // range outranks the other-month look.
        QTest::newRow("after the last date") << QDate(2026, 5, 1) << DayLook::Disabled;
    }

    void dayLooks()
    {
        QFETCH(QDate, date);
        QFETCH(DayLook, look);
        QCOMPARE(dayLook(date, QDate(2026, 3, 5), QDate(2026, 3, 12), 2026, 3, QDate(2026, 3, 2), QDate(2026, 4, 30)),
                 look);
    }

    void chosenTodayIsFilled()
    {
        const QDate today(2026, 3, 12);
        // The date is both chosen and today, and the choice must win. The range of two centuries
        // keeps Disabled out of the question.
        QCOMPARE(dayLook(today, today, today, 2026, 3, QDate(1900, 1, 1), QDate(2100, 1, 1)), DayLook::Selected);
    }

    void dayCircles_data()
    {
        QTest::addColumn<QRectF>("cell");
        QTest::addColumn<QRectF>("circle");
        // The smaller side decides: 38 - 4 = 34, centred at x = (46 - 34) / 2 = 6 and y = (38 -
        // 34) / 2 = 2.
        QTest::newRow("wide cell: the height less 4") << QRectF(0, 0, 46, 38) << QRectF(6, 2, 34, 34);
        // The cell's own offset counts: 30 - 4 = 26, so x = 10 + 2 = 12 and y = 10 + (50 - 26) / 2
        // = 22.
        QTest::newRow("tall cell: the width less 4") << QRectF(10, 10, 30, 50) << QRectF(12, 22, 26, 26);
        // 60 - 4 would give 56, so the cap of 40 applies and the rest is shared evenly: x = 20, y
        // = 10.
        QTest::newRow("large cell: at most 40") << QRectF(0, 0, 80, 60) << QRectF(20, 10, 40, 40);
        // 3 - 4 is negative, so the size stops at 0 and an empty circle sits at the cell's centre,
        // 1.5.
        QTest::newRow("tiny cell: nothing") << QRectF(0, 0, 3, 3) << QRectF(1.5, 1.5, 0, 0);
    }

    void dayCircles()
    {
        QFETCH(QRectF, cell);
        QFETCH(QRectF, circle);
        QCOMPARE(dayCircle(cell), circle);
    }

    void datePickerRingsTheGivenToday()
    {
        // Today is handed in as the last argument, so the result does not depend on the day the
        // test runs.
        DatePickerDialog picker(QDate(2026, 3, 5), QDate(1900, 1, 1), QDate(2126, 12, 31), QStringLiteral("Data"),
                                nullptr, QDate(2026, 3, 12));
        auto *calendar = picker.findChild<DayCalendar *>(QStringLiteral("datePickerCalendar"));
        QVERIFY(calendar);
        QCOMPARE(calendar->today(), QDate(2026, 3, 12));
        QCOMPARE(calendar->selectedDate(), QDate(2026, 3, 5));
    }

    void dropdownsShareTheirLook()
    {
        QComboBox combo;
        combo.addItems({QStringLiteral("Data"), QStringLiteral("Nome")});
        app_dropdown::apply(&combo);
        // The style sheet draws the up-down chevron and the rounded menu.
        QCOMPARE(combo.property("dropdown"), QVariant(true));
        // A combo box does not use a styled delegate by default, and style sheet rules for the
        // menu's items need one.
        QVERIFY(qobject_cast<QStyledItemDelegate *>(combo.itemDelegate()));
        QWidget *menu = combo.view()->parentWidget();
        QCOMPARE(menu->objectName(), QStringLiteral("dropdownMenu"));
        // Without a translucent window the corners outside the rounded menu would be painted as a
        // solid rectangle.
        QVERIFY(menu->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(combo.view()->palette().color(QPalette::Base), app_dropdown::menuColor(combo.palette()));
        // Counted at 32 a row, the rows shown at once must fit in the tallest menu allowed.
        QVERIFY(combo.maxVisibleItems() * 32 <= app_dropdown::maxMenuHeight);
    }

    void metricTileIconColour()
    {
        const QIcon icon = glyphIcon(Glyph::PaymentCard, Qt::black, 20);
        MetricTile coloured(QStringLiteral("Carteira"), QStringLiteral("1"), icon, QColor(0x34, 0xC7, 0x59));
        QCOMPARE(coloured.iconColor(), QColor(0x34, 0xC7, 0x59));
        QVERIFY(coloured.findChild<QLabel *>(QStringLiteral("metricIcon")));
        // Without a colour: the icon colour of the theme.
        QPalette light;
        light.setColor(QPalette::WindowText, QColor(0x1D, 0x1D, 0x1F));
        MetricTile plain(QStringLiteral("Carteira"), QStringLiteral("1"), icon);
        plain.setPalette(light);
        // The palette was set after construction, so the tile has to follow it and not keep a
        // colour from its constructor.
        QCOMPARE(plain.iconColor(), QColor(0x3A, 0x3A, 0x3C));
        MetricTile noIcon(QStringLiteral("Carteira"), QStringLiteral("1"));
        QVERIFY(!noIcon.findChild<QLabel *>(QStringLiteral("metricIcon")));
    }

    void aSelectableChipTogglesItsCheckMark()
    {
        ChipButton chip(QStringLiteral("Em atraso"), true);
        QCOMPARE(chip.property("chip"), QVariant(true));
        QVERIFY(chip.isCheckable());
        QVERIFY(chip.icon().isNull());
        QTest::mouseClick(&chip, Qt::LeftButton);
        QVERIFY(chip.isChecked());
        // The check mark is the chip's icon: null while unchecked, set while checked, and null
        // again after the second click.
        QVERIFY(!chip.icon().isNull());
        QTest::mouseClick(&chip, Qt::LeftButton);
        QVERIFY(!chip.isChecked());
        QVERIFY(chip.icon().isNull());
        ChipButton action(QStringLiteral("Maputo"));
        // Checking is opt-in: a chip made without the second argument is a plain push button.
        QVERIFY(!action.isCheckable());
    }

    void segmentedButtonChoosesOne()
    {
        // Each pair is a key and the text shown. The key is what selected() and the signal carry,
        // and it ends the button's object name, as in "segment_month".
        SegmentedButton segments({{QStringLiteral("day"), QStringLiteral("Dia")},
                                  {QStringLiteral("week"), QStringLiteral("Semana")},
                                  {QStringLiteral("month"), QStringLiteral("Mês")}});
        QCOMPARE(segments.property("segmented"), QVariant(true));
        // Nothing has been chosen yet, so the first segment counts as chosen.
        QCOMPARE(segments.selected(), QStringLiteral("day"));
        QSignalSpy changed(&segments, &SegmentedButton::selectionChanged);
        QTest::mouseClick(segments.findChild<QPushButton *>(QStringLiteral("segment_month")), Qt::LeftButton);
        QCOMPARE(segments.selected(), QStringLiteral("month"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toString(), QStringLiteral("month"));
        // Pressing the chosen segment again keeps it chosen.
        QTest::mouseClick(segments.findChild<QPushButton *>(QStringLiteral("segment_month")), Qt::LeftButton);
        QCOMPARE(segments.selected(), QStringLiteral("month"));
        segments.setSelected(QStringLiteral("year"));
        // No segment has the key "year", so the request leaves the choice as it was.
        QCOMPARE(segments.selected(), QStringLiteral("month"));
    }

    void expansionTileOpensAndCloses()
    {
        QWidget window;
        auto *content = new QLabel(QStringLiteral("Sem garantias."));
        auto *tile = new ExpansionTile(QStringLiteral("Garantias"), content, false, &window);
        window.resize(300, 200);
        window.show();
        // isVisible() further down is true only when the window itself is shown, so the test waits
        // for it first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *body = tile->findChild<QWidget *>(QStringLiteral("expansionBody"));
        QVERIFY(body->isHidden());
        QCOMPARE(tile->progress(), 0.0);
        QTest::mouseClick(tile->findChild<QPushButton *>(QStringLiteral("expansionHeader")), Qt::LeftButton);
        QVERIFY(tile->isOpen());
        // The open state flips with the click while the progress runs on the event loop.
        // QTRY_COMPARE keeps events moving until the value arrives or its timeout ends.
        QTRY_COMPARE(tile->progress(), 1.0);
        QVERIFY(body->isVisible());
        // A fully open body must have no height limit left, or content that grows later would be
        // cut off.
        QCOMPARE(body->maximumHeight(), QWIDGETSIZE_MAX);
        tile->setOpen(false);
        QTRY_COMPARE(tile->progress(), 0.0);
        QVERIFY(body->isHidden());
    }

    void expansionCurveStartsQuicklyAndLandsSoftly()
    {
        const QEasingCurve curve = ExpansionTile::openingCurve();
        QCOMPARE(curve.valueForProgress(0), 0.0);
        QCOMPARE(curve.valueForProgress(1), 1.0);
        // cubic(0.22, 1.0, 0.36, 1.0): well past half way at a quarter of the time.
        QVERIFY(curve.valueForProgress(0.25) > 0.6);
        // Less than 3 percent of the way remains for the last quarter of the time, where a linear
        // curve would have 25.
        QVERIFY(curve.valueForProgress(0.75) > 0.97);
    }
};

QTEST_MAIN(WidgetStylesTest)
#include "widget_styles_test.moc"
