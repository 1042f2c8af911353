/*
 * Shows the cases of a credit stage as a table with search, status filter and count, and turns row
 * gestures into calls on the owning view. It holds no case data of its own: sync() reads the
 * controller through the view, brings the filter up to date, lets the base card produce the
 * visible cases, then hands them to the table with the rules for buttons, menu and colours. The
 * filter has to be settled first, because its items depend on the current route.
 */
#include "features/credit/presentation/stages/credit_stage_list.h"

#include "core/widgets/flow_layout.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/stages/credit_cases_table.h"
#include "features/credit/presentation/stages/credit_stage_actions.h"
#include "features/credit/presentation/stages/credit_stages_view.h"

#include <QComboBox>
#include <QLabel>

CreditStageList::CreditStageList(CreditStagesView &view, QWidget *parent)
    : CreditCaseListCard(view, CreditCasesModel::Kind::stages, QStringLiteral("stage"),
                         QStringLiteral("Pesquisar cliente ou referência"),
                         QStringLiteral("A carregar processos de crédito…"),
                         QStringLiteral("Nenhum processo corresponde aos filtros."), parent),
      m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("creditStageList"));
    addSearch();
    m_status = addStatusFilter(QStringLiteral("stageStatusFilter"), QStringLiteral("Estado"));
    addClearButton(QStringLiteral("stageClearFilters"), QStringLiteral("Limpar filtros"));
    m_count->setObjectName(QStringLiteral("stageCount"));
    tools()->addWidget(m_count);
    // A tap on a row selects its case, as "Ver detalhe" does.
    connect(table(), &CreditCasesTable::rowClicked, this, [this](int row) {
        m_view.select(table()->model().cases().value(row));
    });
    connect(table(), &CreditCasesTable::secondRequested, this, [this](int row) {
        // The row is checked against the model's present size, so a request for a row past the end
        // opens no editor.
        if (row < table()->model().cases().size())
            m_view.openEditor(table()->model().cases().at(row));
    });
}

void CreditStageList::sync(bool force)
{
    const CreditStagesController &controller = m_view.controller();
    const QStringList items = QStringList{QStringLiteral("Todos")} + m_view.meta().filters;
    if (items != m_filterItems) {
        // Another route's values: the drop-down starts again from scratch.
        m_filterItems = items;
        // Without the blocker, clear() and addItems() would emit index changes that look like a
        // choice by the user while the list is being rebuilt.
        const QSignalBlocker blocker(m_status);
        m_status->clear();
        m_status->addItems(items);
    }
    const QString shown = items.contains(controller.statusFilter()) ? controller.statusFilter() : QStringLiteral("Todos");
    if (m_status->currentText() != shown) {
        const QSignalBlocker blocker(m_status);
        m_status->setCurrentIndex(int(items.indexOf(shown)));
    }

    const QList<CreditCase> visible = syncBody();
    m_count->setText(QString::number(visible.size()) + QStringLiteral(" registos"));

    CreditCasesTable::Cells cells;
    cells.openTip = QStringLiteral("Ver detalhe");
    cells.secondTip = QStringLiteral("Editar processo");
    cells.menuTip = QStringLiteral("Acções do processo");
    cells.second = bool(m_view.flows().openEditor);
    // The menu is asked of the view's actions per case, so it follows the case's own state and the
    // user's role.
    cells.entries = [this](const CreditCase &creditCase) { return m_view.actions().processActions(creditCase); };
    const QColor primary = palette().color(QPalette::Highlight);
    cells.statusColor = [primary](const CreditCase &creditCase) {
        return stagePillColor(creditCase.statusLabel, creditCase.attention, primary);
    };
    table()->setCases(visible, cells, force);
    table()->setMarkedCode(controller.selected() ? controller.selected()->code : QString());
}
