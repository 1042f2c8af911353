#pragma once

#include "features/workspace/presentation/records/row_action_runner.h"

#include <QCoroTask>
#include <QDate>
#include <QWidget>
#include <functional>

class CreditActions;
class QPushButton;
class RecordsList;
class WorkspaceHost;

// The body of "accounting-periods": "Encerrar período" (disabled while the
// page is busy), then the closed periods the page read, without a pager.
//
// Object names: the button "closePeriodButton", the empty card "recordsEmpty".
class AccountingPeriodsBody : public QWidget
{
    Q_OBJECT

public:
    // `host` and `credit` must outlive the body; `today` answers the current
    // date each time the dialog opens.
    AccountingPeriodsBody(WorkspaceHost &host, CreditActions &credit, RowActionHooks hooks,
                          std::function<QDate()> today = [] { return QDate::currentDate(); },
                          QWidget *parent = nullptr);

    void sync(bool loading);

    QPushButton *closeButton() const { return m_close; }
    RecordsList *list() const { return m_list; }

private:
    WorkspaceHost &m_host;
    std::function<QDate()> m_today;
    QPushButton *m_close;
    RecordsList *m_list;
};
