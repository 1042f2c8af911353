#pragma once

#include "core/widgets/panel_dialog.h"

#include <QCoroTask>
#include <QDate>
#include <QString>

class DialogService;
class QPushButton;
class WorkspaceHost;

// The write path that closes the month of `month`: 2026-03 for any day of
// March 2026.
QString closePeriodPath(QDate month);

// "03/2026"
QString periodMonthText(QDate month);

// The dialog that chooses the month to close: one row showing the month,
// which opens the date picker, then "Cancelar" and "Encerrar".
//
// Object names: the dialog "closePeriodDialog", the month row
// "closePeriodMonth", the buttons "closePeriodCancel" and "closePeriodConfirm".
class ClosePeriodDialog : public PanelDialog
{
    Q_OBJECT

public:
    // `dialogs` must outlive the dialog; `today` bounds the picker's years.
    ClosePeriodDialog(DialogService &dialogs, QDate month, QDate today, QWidget *parent);

    // The first day of the chosen month.
    QDate month() const { return m_month; }
    void setMonth(QDate date);

    QCoro::Task<> pickMonth();

private:
    DialogService &m_dialogs;
    QDate m_month;
    QDate m_today;
    QPushButton *m_monthRow;
};

// Asks for the month and, on "Encerrar" with the page still there, closes it
// through the host. The month starts as the one of `today`.
QCoro::Task<> closeAccountingPeriod(WorkspaceHost &host, QDate today = QDate::currentDate());
