#pragma once

#include "core/domain/json.h"
#include "features/workspace/presentation/records/row_action_runner.h"

#include <QCoroTask>
#include <QWidget>

class CreditActions;
class RecordPager;
class RecordsTable;
class WorkspaceHost;

// The body of a route without a screen of its own: the host's rows in a
// table with a menu per row, a card when there are none, and (for the
// generic lists) the pager. The row menus run their actions through the host.
//
// Object names: the empty card "recordsEmpty"; see RecordsTable and RecordPager.
class RecordsList : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        bool pager = true;
        QString emptyText = QStringLiteral("Nenhum registo encontrado.");
    };

    // `host` and `credit` must outlive the list.
    RecordsList(WorkspaceHost &host, CreditActions &credit, RowActionHooks hooks, Options options,
                QWidget *parent = nullptr);
    RecordsList(WorkspaceHost &host, CreditActions &credit, RowActionHooks hooks, QWidget *parent = nullptr)
        : RecordsList(host, credit, std::move(hooks), Options{}, parent)
    {
    }

    // Pulls the host's route, rows and the signed-in role, and the page's
    // offset and loading flag, into the widgets.
    void sync(int offset, bool loading);

    RecordsTable *table() const { return m_table; }
    RecordPager *pager() const { return m_pager; }
    QWidget *emptyCard() const { return m_empty; }

    // Runs the menu entry `action` of the shown row `row` to its end.
    QCoro::Task<> runAction(QString action, int row);

signals:
    // The pager asks for the page at `offset`; the page moves and loads.
    void pageRequested(int offset);

private:
    void startAction(const QString &action, int row);

    WorkspaceHost &m_host;
    CreditActions &m_credit;
    RowActionHooks m_hooks;
    QWidget *m_empty;
    RecordsTable *m_table;
    RecordPager *m_pager = nullptr;
};
