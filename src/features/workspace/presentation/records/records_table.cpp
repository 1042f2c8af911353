#include "features/workspace/presentation/records/records_table.h"

#include "core/widgets/painted_glyph.h"
#include "features/workspace/presentation/records/records_table_model.h"
#include "features/workspace/presentation/records/row_actions.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

RecordsTable::RecordsTable(QWidget *parent)
    : QWidget(parent), m_model(new RecordsTableModel(this)), m_view(new QTableView(this))
{
    m_view->setObjectName(QStringLiteral("recordsTable"));
    m_view->setModel(m_model);
    m_view->setWordWrap(true);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setShowGrid(false);
    m_view->verticalHeader()->hide();
    // Two lines of text fit a row; longer values end in an ellipsis.
    m_view->verticalHeader()->setMinimumSectionSize(56);
    m_view->verticalHeader()->setMaximumSectionSize(72);
    m_view->verticalHeader()->setDefaultSectionSize(64);
    m_view->horizontalHeader()->setFixedHeight(52);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_view->horizontalHeader()->setStretchLastSection(false);
    // Data columns share the card's width, never narrower than a readable
    // column: a page of many columns scrolls sideways instead.
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_view->horizontalHeader()->setMinimumSectionSize(140);
    m_view->horizontalHeader()->setDefaultSectionSize(180);
    // The chevron is the menu button's own icon; no second arrow.
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void RecordsTable::setRows(std::vector<Json> rows, const QString &route, const QString &role)
{
    // The view would only schedule the old menus' deletion on a reset: gone
    // at once, no stale button answers for a row that moved.
    // Released through the view, which would otherwise keep the deleted
    // buttons as editors and touch them on its next layout.
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_view->setIndexWidget(m_model->index(row, m_model->actionsColumn()), nullptr);
    for (const QPointer<QToolButton> &button : std::as_const(m_buttons))
        delete button.data();
    m_buttons.clear();
    m_model->setRows(std::move(rows));
    // The columns may have changed with the rows: every one stretches again
    // but the actions column.
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_view->horizontalHeader()->setSectionResizeMode(m_model->actionsColumn(), QHeaderView::Fixed);
    m_view->horizontalHeader()->resizeSection(m_model->actionsColumn(), 88);
    buildMenus(route, role);
}

QToolButton *RecordsTable::menuButton(int row) const
{
    return qobject_cast<QToolButton *>(m_view->indexWidget(m_model->index(row, m_model->actionsColumn())));
}

void RecordsTable::buildMenus(const QString &route, const QString &role)
{
    const QIcon icon = glyphIcon(Glyph::ChevronDown, palette().color(QPalette::ButtonText), 16);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("recordActions") + QString::number(row));
        button->setIcon(icon);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setAutoRaise(true);
        button->setToolTip(QStringLiteral("Acções"));
        auto *menu = new QMenu(button);
        for (const RowAction &action : rowActions(route, role, m_model->rows().at(size_t(row)))) {
            QAction *entry = menu->addAction(action.label);
            entry->setData(action.value);
            connect(entry, &QAction::triggered, this,
                    [this, value = action.value, row] { emit actionChosen(value, row); });
        }
        button->setMenu(menu);
        m_view->setIndexWidget(m_model->index(row, m_model->actionsColumn()), button);
        m_buttons << button;
    }
}
