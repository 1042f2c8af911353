/*
 * Checks how typed text becomes a date and how a picker dialog writes its choice back into a line
 * edit. The parsing test runs from a table of texts. The picker tests first script the answer to
 * the dialog, then start the coroutine and block on it with await, so the field can be read
 * straight afterwards.
 */
#include "core/widgets/date_picker_field.h"

#include "support/await.h"
#include "support/scripted_dialog_service.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QtTest>

using testing_support::ScriptedDialogService;
namespace steps = testing_support::dialog_steps;

// QTest stores table cells as QVariant, so the optional type must be a registered metatype before
// addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(std::optional<QDate>)

class DatePickerFieldTest : public QObject
{
    Q_OBJECT

private slots:
    void parsesDisplayDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QDate>>("date");
        QTest::newRow("day/month/year") << QStringLiteral("5/3/2024") << std::optional(QDate(2024, 3, 5));
        QTest::newRow("padded, with blanks") << QStringLiteral(" 05/03/2024 ") << std::optional(QDate(2024, 3, 5));
        QTest::newRow("ISO") << QStringLiteral("2024-03-05") << std::optional(QDate(2024, 3, 5));
        // 2024 is a leap year: February has 29 days, so day 31 runs two days over, to 2 March.
        QTest::newRow("31/02 runs into March") << QStringLiteral("31/02/2024") << std::optional(QDate(2024, 3, 2));
        QTest::newRow("month 13 is next January") << QStringLiteral("1/13/2024") << std::optional(QDate(2025, 1, 1));
        // An unparsable text is expected as an empty optional, which differs from an optional
        // holding an invalid QDate.
        QTest::newRow("two-digit year") << QStringLiteral("5/3/24") << std::optional<QDate>();
        QTest::newRow("words") << QStringLiteral("amanhã") << std::optional<QDate>();
    }

    void parsesDisplayDates()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QDate>, date);
        QCOMPARE(parseDisplayDate(text), date);
    }

    void pickDateIntoWritesTheDayAndClampsTheStart()
    {
        QWidget window;
        auto *edit = new QLineEdit(QStringLiteral("01/01/1850"), &window);
        ScriptedDialogService dialogs;
        QDate opened;
        QDate latest;
        dialogs.expect(QStringLiteral("datePicker"),
                       {[&](QDialog &dialog) {
                            auto *calendar = dialog.findChild<QCalendarWidget *>(QStringLiteral("datePickerCalendar"));
                            opened = calendar->selectedDate();
                            latest = calendar->maximumDate();
                            calendar->setSelectedDate(QDate(2001, 9, 7));
                        },
                        steps::click(QStringLiteral("datePickerSelect"))});
        const auto outcome = testing_support::await(pickDateInto(dialogs, edit, QDate(2026, 3, 5)));
        QVERIFY(outcome.ok());
        // The field held 1850, so the calendar opens at the lower bound instead.
        QCOMPARE(opened, QDate(1900, 1, 1));
        // No last date was passed, so the limit lies thirty years on from the year of the given
        // day: 2026 + 30 = 2056, on 1 January.
        QCOMPARE(latest, QDate(2056, 1, 1));
        QCOMPARE(edit->text(), QStringLiteral("07/09/2001"));
    }

    void pickDateIntoKeepsTheTextOnCancel()
    {
        QWidget window;
        auto *edit = new QLineEdit(QStringLiteral("12/12/2020"), &window);
        ScriptedDialogService dialogs;
        dialogs.expect(QStringLiteral("datePicker"), {steps::click(QStringLiteral("datePickerCancel"))});
        testing_support::await(pickDateInto(dialogs, edit, QDate(2026, 3, 5), QDate(2026, 3, 5)));
        QCOMPARE(edit->text(), QStringLiteral("12/12/2020"));
    }

    void pickDateIntoAfterTheFieldIsGoneChangesNothing()
    {
        auto *window = new QWidget;
        auto *edit = new QLineEdit(window);
        ScriptedDialogService dialogs;
        // The edit is a child of the window and goes with it while the picker is still being
        // awaited. After this step the test must not touch edit again, so it checks the outcome
        // alone.
        dialogs.expect(QStringLiteral("datePicker"), {[window](QDialog &) { window->deleteLater(); }});
        const auto outcome = testing_support::await(pickDateInto(dialogs, edit, QDate(2026, 3, 5)));
        QVERIFY(outcome.ok());
    }
};

QTEST_MAIN(DatePickerFieldTest)
#include "date_picker_field_test.moc"
