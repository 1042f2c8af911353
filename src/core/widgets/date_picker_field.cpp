/*
 * Reads typed dates and lets the user pick one from a month calendar. pickDateInto() ties the
 * parts together: it parses the edit's text, brings the date into range, awaits the dialog and
 * writes the accepted day back. The dialog itself only builds its widgets and reports the
 * calendar's selection; it knows nothing of the edit.
 */
#include "core/widgets/date_picker_field.h"

#include "core/widgets/day_calendar.h"
#include "core/widgets/dialog_shape.h"

#include "core/domain/calendar.h"
#include "core/domain/formatters.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/equal_button_group.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/style_properties.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

std::optional<QDate> parseDisplayDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Static, so the pattern is built once and shared by later calls. The anchors make it cover
    // the whole trimmed text, so "5/3/2024 10:00" does not match and goes on to the ISO reading.
    static const QRegularExpression dayMonthYear(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch match = dayMonthYear.match(trimmed);
    if (match.hasMatch()) {
        // The captures are in typed order, day first, while normalizedDate() is given year, month,
        // day: 5/3/2024 is passed as 2024, 3, 5.
        const QDate date = normalizedDate(match.captured(3).toLongLong(), match.captured(2).toLongLong(),
                                          match.captured(1).toLongLong());
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    if (const auto moment = readIsoMoment(trimmed))
        return moment->date();
    return std::nullopt;
}

DatePickerDialog::DatePickerDialog(QDate initial, QDate first, QDate last, const QString &helpText, QWidget *parent,
                                   QDate today)
    : PanelDialog(parent, themedDialogRadius)
{
    setObjectName(QStringLiteral("datePicker"));
    setWindowTitle(helpText);
    // Without a help text neither the label nor its spacing is added, so the calendar starts at
    // the top; pickDateInto() opens the dialog this way.
    if (!helpText.isEmpty()) {
        auto *help = new QLabel(helpText, this);
        help->setObjectName(QStringLiteral("datePickerHelp"));
        help->setTextFormat(Qt::PlainText);
        help->setWordWrap(true);
        setDesignFont(help, 13, QFont::DemiBold);
        contentLayout()->addWidget(help);
        contentLayout()->addSpacing(12);
    }

    m_calendar = new DayCalendar(today, this);
    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // Rows tall enough for round day cells of about 36 pixels.
    m_calendar->setMinimumSize(320, 320);
    // Weekends in the ordinary ink, and month arrows drawn like the rest of
    // the application's icons.
    QTextCharFormat weekend;
    // DayCalendar paints the day cells itself and does not read these formats, so they take effect
    // in the row of day names.
    weekend.setForeground(widget_palette::onSurface(palette()));
    m_calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    m_calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    const QColor arrows = widget_palette::onSurface(palette());
    // These are the names Qt gives the calendar's own arrow buttons. Should a lookup find nothing,
    // that button keeps its standard icon.
    if (auto *previous = m_calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth")))
        previous->setIcon(glyphIcon(Glyph::ChevronLeft, arrows, 18));
    if (auto *next = m_calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth")))
        next->setIcon(glyphIcon(Glyph::ChevronRight, arrows, 18));
    m_calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Mozambique));
    m_calendar->setDateRange(first, last);
    // An initial day outside the range moves to the nearer end. qBound() needs first to be no
    // later than last.
    m_calendar->setSelectedDate(qBound(first, initial, last));
    contentLayout()->addWidget(m_calendar);
    contentLayout()->addSpacing(16);

    auto *actions = new EqualButtonGroup(ButtonRowAlignment::End, this);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"));
    cancel->setObjectName(QStringLiteral("datePickerCancel"));
    setButtonVariant(cancel, "text");
    auto *select = new QPushButton(QStringLiteral("Seleccionar"));
    select->setObjectName(QStringLiteral("datePickerSelect"));
    setButtonVariant(select, "filled");
    select->setDefault(true);
    actions->addButton(cancel);
    actions->addButton(select);
    contentLayout()->addWidget(actions, 0, Qt::AlignRight);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(select, &QPushButton::clicked, this, &QDialog::accept);
    // Double-clicking a day or pressing Enter on it accepts the dialog just as the select button
    // does.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

QDate DatePickerDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}

// The edit is held in a QPointer passed by value, so the coroutine has its own copy, which turns
// null if the widget is destroyed while the picker is open.
QCoro::Task<> pickDateInto(DialogService &dialogs, QPointer<QLineEdit> edit, QDate today, std::optional<QDate> first,
                           std::optional<QDate> last)
{
    if (!edit)
        co_return;
    const QDate from = first.value_or(QDate(1900, 1, 1));
    // With today in 2024 the default end is 1 January 2054.
    const QDate to = last.value_or(QDate(today.year() + 30, 1, 1));
    // Empty or unreadable text opens the picker at today. A readable date outside the range is
    // moved to its nearer end: 5/3/1850 opens at 1 January 1900 with the default start.
    QDate initial = parseDisplayDate(edit->text()).value_or(today);
    if (initial < from)
        initial = from;
    if (initial > to)
        initial = to;
    OwnedDialog<DatePickerDialog> picker(new DatePickerDialog(initial, from, to, QString(), edit->window(), today));
    const int result = co_await dialogs.run(picker.get());
    // Both the edit and the dialog may have gone during the wait, so they are tested again before
    // either is used.
    if (!edit || !picker || result != QDialog::Accepted)
        co_return;
    edit->setText(formatDate(picker->selectedDate()));
    edit->deselect();
}
