/*
 * Asks which month to close and sends the request for it. closeAccountingPeriod runs the dialog,
 * starting at the month of `today`, and posts through the host once it is accepted; inside the
 * dialog, the month row opens a date picker through pickMonth. The month is held as its first day,
 * so a picked day only matters for its month and year.
 */
#include "features/workspace/presentation/records/close_period_dialog.h"

#include "core/widgets/date_picker_field.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/painted_glyph.h"
#include "features/workspace/application/workspace_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QString closePeriodPath(QDate month)
{
    // The month is padded to two digits: 15 March 2026 gives "/accounting-periods/2026-03/close",
    // where plain numbers would give "2026-3".
    return QStringLiteral("/accounting-periods/%1-%2/close")
        .arg(month.year())
        .arg(month.month(), 2, 10, QLatin1Char('0'));
}

QString periodMonthText(QDate month)
{
    return QStringLiteral("%1/%2").arg(month.month(), 2, 10, QLatin1Char('0')).arg(month.year());
}

ClosePeriodDialog::ClosePeriodDialog(DialogService &dialogs, QDate month, QDate today, QWidget *parent)
    : PanelDialog(parent), m_dialogs(dialogs), m_today(today), m_monthRow(new QPushButton)
{
    setObjectName(QStringLiteral("closePeriodDialog"));
    setWindowTitle(QStringLiteral("Encerrar período contabilístico"));
    auto *title = new QLabel(QStringLiteral("Encerrar período contabilístico"));
    title->setObjectName(QStringLiteral("closePeriodTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);
    contentLayout()->addWidget(title);

    auto *caption = new QLabel(QStringLiteral("Período contabilístico"));
    caption->setObjectName(QStringLiteral("closePeriodCaption"));
    contentLayout()->addWidget(caption);
    m_monthRow->setObjectName(QStringLiteral("closePeriodMonth"));
    m_monthRow->setIcon(glyphIcon(Glyph::Calendar, palette().color(QPalette::ButtonText), 18));
    m_monthRow->setLayoutDirection(Qt::RightToLeft); // the calendar icon at the row's end
    contentLayout()->addWidget(m_monthRow);
    connect(m_monthRow, &QPushButton::clicked, this, [this] {
        QCoro::Task<> picking = pickMonth();
        Q_UNUSED(picking);
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"));
    cancel->setObjectName(QStringLiteral("closePeriodCancel"));
    auto *confirm = new QPushButton(QStringLiteral("Encerrar"));
    confirm->setObjectName(QStringLiteral("closePeriodConfirm"));
    confirm->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    contentLayout()->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    // Fills in the row's text, which is still empty, so the row and m_month agree from the start.
    setMonth(month);
}

void ClosePeriodDialog::setMonth(QDate date)
{
    // Any day is brought back to the first of its month: 15 March 2026 is stored as 1 March 2026
    // and shown as "03/2026".
    m_month = QDate(date.year(), date.month(), 1);
    m_monthRow->setText(periodMonthText(m_month));
}

QCoro::Task<> ClosePeriodDialog::pickMonth()
{
    const QPointer<ClosePeriodDialog> self = this;
    DialogService &dialogs = m_dialogs;
    // The choice runs from January 2000 to the end of the tenth year after today's; with a `today`
    // in 2026 the last day is 31 December 2036.
    OwnedDialog<DatePickerDialog> picker(new DatePickerDialog(m_month, QDate(2000, 1, 1),
                                                              QDate(m_today.year() + 10, 12, 31),
                                                              QStringLiteral("Seleccione o período contabilístico"),
                                                              this, m_today));
    const int code = co_await dialogs.run(picker.get());
    // This dialog may be destroyed while the picker is open, so `self` is tested before any member
    // is used. Leaving the picker without accepting keeps the month as it was.
    if (!self || !picker || code != QDialog::Accepted)
        co_return;
    setMonth(picker->selectedDate());
}

QCoro::Task<> closeAccountingPeriod(WorkspaceHost &host, QDate today)
{
    const QPointer<QObject> lifetime = host.lifetime();
    OwnedDialog<ClosePeriodDialog> dialog(
        new ClosePeriodDialog(host.dialogs(), QDate(today.year(), today.month(), 1), today, host.dialogParent()));
    const int code = co_await host.dialogs().run(dialog.get());
    // Both the dialog and the page can go during the wait. `lifetime` is tested before
    // host.mounted(), since `host` is a plain reference that does not show whether the page still
    // exists.
    if (code != QDialog::Accepted || !dialog || !lifetime || !host.mounted())
        co_return;
    const QString path = closePeriodPath(dialog->month());
    // The body is an empty object because the path alone says which month to close.
    co_await host.mutate(QStringLiteral("POST"), path, Json::object());
}
