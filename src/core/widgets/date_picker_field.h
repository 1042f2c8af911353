#pragma once

#include "core/widgets/panel_dialog.h"

#include <QCoroTask>
#include <QDate>
#include <QPointer>
#include <optional>

class DialogService;
class QCalendarWidget;
class QLineEdit;

// A typed day/month/year date (5/3/2024), with days and months beyond their
// range carried over as the calendar does (31/02/2024 is 2 March 2024), or an
// ISO 8601 date or date-time (2024-03-05). None for anything else.
std::optional<QDate> parseDisplayDate(const QString &text);

// The date picker: a month calendar limited to [first, last] with round day
// cells (the chosen day filled, today ringed in the brand colour), the help
// text above it, "Cancelar" and "Seleccionar".
class DatePickerDialog : public PanelDialog
{
    Q_OBJECT

public:
    // `today` is ringed in the grid.
    DatePickerDialog(QDate initial, QDate first, QDate last, const QString &helpText, QWidget *parent,
                     QDate today = QDate::currentDate());

    QDate selectedDate() const;

private:
    QCalendarWidget *m_calendar;
};

// Fills `edit` from the date picker with the picked date as dd/MM/yyyy; a
// cancelled picker changes nothing, nor does one that returns after the edit
// is gone. The picker opens at the edit's date (or `today`), brought into
// [first, last]; first defaults to 1 January 1900, last to 1 January of
// today's year + 30.
QCoro::Task<> pickDateInto(DialogService &dialogs, QPointer<QLineEdit> edit, QDate today,
                           std::optional<QDate> first = std::nullopt, std::optional<QDate> last = std::nullopt);
