/*
 * Puts the button that closes an accounting period above the list of closed periods. A click
 * starts closeAccountingPeriod with the host and the current date, and sync passes the page's busy
 * and loading state on to the button and the list.
 */
#include "features/workspace/presentation/records/accounting_periods_body.h"

#include "core/widgets/painted_glyph.h"
#include "features/workspace/application/workspace_host.h"
#include "features/workspace/presentation/records/close_period_dialog.h"
#include "features/workspace/presentation/records/records_list.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

AccountingPeriodsBody::AccountingPeriodsBody(WorkspaceHost &host, CreditActions &credit, RowActionHooks hooks,
                                             std::function<QDate()> today, QWidget *parent)
    : QWidget(parent), m_host(host), m_today(std::move(today)),
      m_close(new QPushButton(QStringLiteral("Encerrar período"), this)),
      m_list(new RecordsList(host, credit, std::move(hooks),
                             RecordsList::Options{false, QStringLiteral("Nenhum período encerrado.")}, this))
{
    m_close->setObjectName(QStringLiteral("closePeriodButton"));
    m_close->setIcon(glyphIcon(Glyph::Calendar, m_close->palette().color(QPalette::ButtonText), 18));
    m_close->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_close);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);
    layout->addWidget(m_list, 1);
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_host.busy())
            return;
        // m_today is called on each click, so a page left open past midnight still offers the
        // right month. Dropping the task does not stop the coroutine, which runs on by itself.
        QCoro::Task<> closing = closeAccountingPeriod(m_host, m_today());
        Q_UNUSED(closing);
    });
    sync(false);
}

void AccountingPeriodsBody::sync(bool loading)
{
    m_close->setEnabled(!m_host.busy());
    // The offset is fixed at 0 because this list has no pages.
    m_list->sync(0, loading);
}
