#include "features/credit/presentation/stages/credit_status_list.h"

#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/centered_loading_state.h"
#include "core/widgets/app_dropdown.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/painted_glyph.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/stages/credit_cases_table.h"
#include "features/credit/presentation/stages/credit_stage_actions.h"
#include "features/credit/presentation/stages/credit_stages_view.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CreditStatusList::CreditStatusList(CreditStagesView &view, QWidget *parent)
    : QFrame(parent),
      m_view(view),
      m_status(new QComboBox(this)),
      m_search(new QLineEdit(this)),
      m_clear(new QPushButton(QStringLiteral("Limpar"), this)),
      m_report(new QPushButton(QStringLiteral("Gerar relatório"), this)),
      m_refreshing(new QProgressBar(this)),
      m_loading(new CenteredLoadingState(QStringLiteral("A carregar o estado dos créditos…"), 240, this)),
      m_table(new CreditCasesTable(CreditCasesModel::Kind::creditStatus, this)),
      m_empty(new QLabel(QStringLiteral("Nenhum crédito corresponde aos filtros."), this))
{
    setObjectName(QStringLiteral("creditStatusList"));
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);

    auto *tools = new QWidget(this);
    auto *flow = new FlowLayout(tools, 10, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    m_status->setObjectName(QStringLiteral("creditStatusFilter"));
    m_status->setAccessibleName(QStringLiteral("Estado do crédito"));
    m_status->setToolTip(QStringLiteral("Estado do crédito"));
    m_status->addItems(creditStatusFilters());
    app_dropdown::apply(m_status);
    flow->addWidget(m_status);
    m_search->setObjectName(QStringLiteral("creditStatusSearch"));
    m_search->setPlaceholderText(QStringLiteral("Pesquisar cliente ou contrato"));
    m_search->addAction(glyphIcon(Glyph::Search, palette().color(QPalette::PlaceholderText), 16),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(260);
    flow->addWidget(m_search);
    m_clear->setObjectName(QStringLiteral("creditStatusClear"));
    flow->addWidget(m_clear);
    m_report->setObjectName(QStringLiteral("creditStatusReport"));
    flow->addWidget(m_report);
    layout->addWidget(tools);

    m_refreshing->setObjectName(QStringLiteral("creditStatusRefreshing"));
    m_refreshing->setRange(0, 0);
    m_refreshing->setTextVisible(false);
    m_refreshing->setFixedHeight(3);
    layout->addWidget(m_refreshing);
    m_loading->setObjectName(QStringLiteral("creditStatusLoading"));
    layout->addWidget(m_loading);
    layout->addWidget(m_table, 1);
    m_empty->setObjectName(QStringLiteral("creditStatusEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(120);
    layout->addWidget(m_empty);

    connect(m_status, &QComboBox::activated, this, [this](int index) {
        const QString label = m_status->itemText(index);
        m_view.setStatusFilter(label.isEmpty() ? QStringLiteral("Todos") : label);
    });
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) { m_view.setSearch(text); });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_view.clearFilters();
        m_view.sync();
    });
    connect(m_report, &QPushButton::clicked, this, [this] { m_view.generateReport(); });
    connect(m_table, &CreditCasesTable::openRequested, this, [this](int row) {
        m_view.select(m_table->model().cases().value(row));
    });
    connect(m_table, &CreditCasesTable::secondRequested, this, [this](int row) {
        if (row < m_table->model().cases().size())
            m_view.saveCreditReport(m_table->model().cases().at(row));
    });
    connect(m_table, &CreditCasesTable::actionChosen, this, [this](int row, const QString &value) {
        if (row < m_table->model().cases().size())
            m_view.runAction(m_table->model().cases().at(row), value);
    });
}

void CreditStatusList::sync(bool force)
{
    const CreditStagesController &controller = m_view.controller();
    const QStringList &items = creditStatusFilters();
    const QString shown = items.contains(controller.statusFilter()) ? controller.statusFilter() : QStringLiteral("Todos");
    if (m_status->currentText() != shown) {
        const QSignalBlocker blocker(m_status);
        m_status->setCurrentIndex(int(items.indexOf(shown)));
    }
    if (m_search->text() != controller.search())
        m_search->setText(controller.search());

    const QList<CreditCase> visible = controller.visible();
    m_report->setEnabled(!visible.isEmpty() && bool(m_view.flows().generateCreditReport));
    m_refreshing->setVisible(controller.refreshing());
    const bool loadingFirst = controller.loading() && controller.cases().isEmpty();
    m_loading->setVisible(loadingFirst);
    m_table->setVisible(!loadingFirst && !visible.isEmpty());
    m_empty->setVisible(!loadingFirst && visible.isEmpty());

    CreditCasesTable::Cells cells;
    cells.openTip = QStringLiteral("Abrir estado do crédito");
    cells.secondTip = QStringLiteral("Gerar relatório de crédito");
    cells.menuTip = QStringLiteral("Acções do crédito");
    cells.second = bool(m_view.flows().saveCreditReport);
    cells.entries = [this](const CreditCase &creditCase) { return m_view.actions().processActions(creditCase); };
    const QColor primary = palette().color(QPalette::Highlight);
    const bool dark = activeTheme().dark();
    cells.statusColor = [primary, dark](const CreditCase &creditCase) {
        return creditStatusBadgeColor(creditCase.statusLabel, dark, primary);
    };
    m_table->setCases(visible, cells, force);
}
