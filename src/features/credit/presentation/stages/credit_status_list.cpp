/*
 * Lists loans for the credit status route, with filters and two kinds of report: one for a single
 * row, one for the visible list. As in the other list card, the controller owns the filter and the
 * cases, and sync() copies them into the widgets. User input goes the other way, through the view,
 * which starts the report flows. The filter items do not depend on the route, so they are filled
 * once in the constructor and sync() only moves the selection.
 */
#include "features/credit/presentation/stages/credit_status_list.h"

#include "app/theme/widgets/active_theme.h"
#include "core/widgets/flow_layout.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/stages/credit_cases_table.h"
#include "features/credit/presentation/stages/credit_stage_actions.h"
#include "features/credit/presentation/stages/credit_stages_view.h"

#include <QComboBox>
#include <QPushButton>

CreditStatusList::CreditStatusList(CreditStagesView &view, QWidget *parent)
    : CreditCaseListCard(view, CreditCasesModel::Kind::creditStatus, QStringLiteral("creditStatus"),
                         QStringLiteral("Pesquisar cliente ou contrato"),
                         QStringLiteral("A carregar o estado dos créditos…"),
                         QStringLiteral("Nenhum crédito corresponde aos filtros."), parent),
      m_report(new QPushButton(QStringLiteral("Gerar relatório"), this))
{
    setObjectName(QStringLiteral("creditStatusList"));
    m_status = addStatusFilter(QStringLiteral("creditStatusFilter"), QStringLiteral("Estado do crédito"));
    m_status->addItems(creditStatusFilters());
    addSearch();
    addClearButton(QStringLiteral("creditStatusClear"), QStringLiteral("Limpar"));
    m_report->setObjectName(QStringLiteral("creditStatusReport"));
    tools()->addWidget(m_report);
    connect(m_report, &QPushButton::clicked, this, [this] { m_view.generateReport(); });
    connect(table(), &CreditCasesTable::secondRequested, this, [this](int row) {
        // A row past the end of the model's current cases is ignored rather than read with at(),
        // which requires a valid index.
        if (row < table()->model().cases().size())
            m_view.saveCreditReport(table()->model().cases().at(row));
    });
}

void CreditStatusList::sync(bool force)
{
    const CreditStagesController &controller = m_view.controller();
    const QStringList &items = creditStatusFilters();
    const QString shown = items.contains(controller.statusFilter()) ? controller.statusFilter() : QStringLiteral("Todos");
    if (m_status->currentText() != shown) {
        // The selection follows the controller here; unblocked, the index change would be reported
        // as if the user had made it.
        const QSignalBlocker blocker(m_status);
        m_status->setCurrentIndex(int(items.indexOf(shown)));
    }

    const QList<CreditCase> visible = syncBody();
    // The button needs both something to report and a flow to do it: an empty filter result
    // disables it even when the flow is set.
    m_report->setEnabled(!visible.isEmpty() && bool(m_view.flows().generateCreditReport));

    CreditCasesTable::Cells cells;
    cells.openTip = QStringLiteral("Abrir estado do crédito");
    cells.secondTip = QStringLiteral("Gerar relatório de crédito");
    cells.menuTip = QStringLiteral("Acções do crédito");
    cells.second = bool(m_view.flows().saveCreditReport);
    cells.entries = [this](const CreditCase &creditCase) { return m_view.actions().processActions(creditCase); };
    const QColor primary = palette().color(QPalette::Highlight);
    // The theme's darkness and the highlight colour are captured by value, so the badge colours
    // stay as they were at this call until another sync() builds a new function.
    const bool dark = activeTheme().dark();
    cells.statusColor = [primary, dark](const CreditCase &creditCase) {
        return creditStatusBadgeColor(creditCase.statusLabel, dark, primary);
    };
    table()->setCases(visible, cells, force);
}
