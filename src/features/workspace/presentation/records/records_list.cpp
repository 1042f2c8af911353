/*
 * Shows the host's rows and runs the actions chosen from their menus. sync copies the host's
 * current state into the table, the empty card and the optional pager, so the owner must call it
 * after each change of rows, route, offset or loading. A chosen action travels from the table
 * through startAction to runAction, which hands the record to runRowAction and reports a failure
 * through the host.
 */
#include "features/workspace/presentation/records/records_list.h"

#include "core/application/failure_message.h"
#include "features/auth/application/session_view_model.h"
#include "features/auth/domain/workspace_role.h"
#include "features/workspace/application/workspace_host.h"
#include "features/workspace/presentation/records/message_card.h"
#include "features/workspace/presentation/records/record_pager.h"
#include "features/workspace/presentation/records/records_table.h"
#include "features/workspace/presentation/records/records_table_model.h"

#include <QPointer>
#include <QVBoxLayout>

RecordsList::RecordsList(WorkspaceHost &host, CreditActions &credit, RowActionHooks hooks, Options options,
                         QWidget *parent)
    : QWidget(parent), m_host(host), m_credit(credit), m_hooks(std::move(hooks)),
      m_empty(messageCard(options.emptyText, QStringLiteral("recordsEmpty"), this)), m_table(new RecordsTable(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(m_empty);
    layout->addWidget(m_table, 1);
    if (options.pager) {
        m_pager = new RecordPager(this);
        layout->addWidget(m_pager);
        connect(m_pager, &RecordPager::pageRequested, this, &RecordsList::pageRequested);
    }
    connect(m_table, &RecordsTable::actionChosen, this, &RecordsList::startAction);
    // Fills the widgets at once, so the host must already be able to give its rows, route and
    // session here.
    sync(0, false);
}

void RecordsList::sync(int offset, bool loading)
{
    const std::vector<Json> &rows = m_host.rows();
    const QString role = workspaceRoleCode(m_host.session().workspaceRole());
    m_table->setRows(rows, m_host.route(), role);
    // While an empty list is loading, neither the card nor the table shows, so the message does
    // not appear before the answer is in.
    m_empty->setVisible(rows.empty() && !loading);
    m_table->setVisible(!rows.empty());
    if (m_pager)
        m_pager->sync(offset, int(rows.size()), loading);
}

void RecordsList::startAction(const QString &action, int row)
{
    // Started from a menu: nobody awaits it, so it reports its own failures.
    QCoro::Task<> running = runAction(action, row);
    Q_UNUSED(running);
}

QCoro::Task<> RecordsList::runAction(QString action, int row)
{
    // The row number was fixed when the menu was built, so it is checked against the rows shown
    // now.
    if (row < 0 || row >= m_table->model().rowCount())
        co_return;
    // The list may be rebuilt while a form is up: only the page's objects
    // are used from here on.
    WorkspaceHost &host = m_host;
    // The record is copied before the first wait, because a sync in the meantime replaces the
    // model's rows.
    Json record = m_table->model().rows().at(size_t(row));
    const QPointer<QObject> lifetime = host.lifetime();
    QString failure;
    try {
        co_await runRowAction(host, m_credit, m_hooks, std::move(action), std::move(record));
    } catch (const std::exception &error) {
        // The message is stored here and shown later, since C++ does not allow co_await inside a
        // catch block.
        failure = feedbackMessage(error);
    }
    // The lifetime check comes before host.mounted(), so a destroyed host is not asked anything.
    if (failure.isEmpty() || !lifetime || !host.mounted())
        co_return;
    co_await host.feedback(failure, false, QStringLiteral("Operação não confirmada"));
}
