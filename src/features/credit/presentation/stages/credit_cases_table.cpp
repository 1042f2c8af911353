/*
 * Shows the case model in a table view and fills its last two columns with real widgets: a status
 * pill, and a cell of buttons with an optional menu. New rows go to the model first, and its
 * answer decides whether the widgets are built again. Each button carries its row number, so
 * clicks leave as signals with a row, and menu choices with a row and a value. Row numbers refer
 * to the model's current order, which is why changed rows need new cells.
 */
#include "features/credit/presentation/stages/credit_cases_table.h"

#include "core/widgets/painted_glyph.h"
#include "core/widgets/status_pill.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The cell must already have a layout, because the button is added to it without a check. The
// tooltip doubles as the accessible name, as the button shows only an icon.
QToolButton *cellButton(QWidget *cell, const QString &name, const QString &tip, Glyph glyph, const QColor &color)
{
    auto *button = new QToolButton(cell);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setIcon(glyphIcon(glyph, color, 16));
    button->setAutoRaise(true);
    cell->layout()->addWidget(button);
    return button;
}

} // namespace

CreditCasesTable::CreditCasesTable(CreditCasesModel::Kind kind, QWidget *parent)
    : QWidget(parent),
      m_model(new CreditCasesModel(kind, this)),
      m_view(new QTableView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view->setObjectName(QStringLiteral("creditCasesTable"));
    m_view->setModel(m_model);
    // The view's own selection is off; the highlighted row comes from the model's marked code and
    // tint.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The other columns take the width of their contents, and the last one fills whatever remains.
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_view);
    // An alpha of 28 out of 255 is about 11 percent, so the text stays readable over it. Setting
    // the tint sends no change signal, which is fine here because the model has no rows yet.
    m_model->setTint(QColor(0, 122, 255, 28));
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowClicked(index.row());
    });
}

void CreditCasesTable::setCases(const QList<CreditCase> &cases, const Cells &cells, bool force)
{
    // The model call must stand on the left: with `force` first, the short circuit would skip it
    // and the cells would be built from the old rows.
    if (m_model->setCases(cases) || force)
        buildCells(cells);
}

void CreditCasesTable::setMarkedCode(const QString &code)
{
    m_model->setMarkedCode(code);
}

// Finds the button by its object name inside the row's cell. The result is null for a row out of
// range, for cells not built yet and for a row without menu entries.
QToolButton *CreditCasesTable::menuButton(int row) const
{
    QWidget *cell = m_view->indexWidget(m_model->index(row, m_model->actionsColumn()));
    return cell ? cell->findChild<QToolButton *>(QStringLiteral("caseActions") + QString::number(row)) : nullptr;
}

void CreditCasesTable::buildCells(const Cells &cells)
{
    const QColor iconColor = palette().color(QPalette::ButtonText);
    const QList<CreditCase> &cases = m_model->cases();
    for (int row = 0; row < cases.size(); ++row) {
        const CreditCase &creditCase = cases.at(row);
        const QString number = QString::number(row);

        // Without a colour function the pill takes the palette's highlight colour.
        auto *pill = new StatusPill(creditCase.statusLabel,
                                    cells.statusColor ? cells.statusColor(creditCase) : palette().color(QPalette::Highlight));
        pill->setObjectName(QStringLiteral("caseStatus") + number);
        auto *pillCell = new QWidget;
        auto *pillLayout = new QHBoxLayout(pillCell);
        pillLayout->setContentsMargins(6, 2, 6, 2);
        pillLayout->addWidget(pill);
        pillLayout->addStretch(1);
        // The view takes ownership of the cell and deletes the widget it replaces, so a forced
        // rebuild without a model reset leaves no old cells behind.
        m_view->setIndexWidget(m_model->index(row, m_model->statusColumn()), pillCell);

        auto *cell = new QWidget;
        // The layout has to exist before the first cellButton call.
        auto *cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(4, 0, 4, 0);
        cellLayout->setSpacing(2);
        QToolButton *open = cellButton(cell, QStringLiteral("caseOpen") + number, cells.openTip, Glyph::ChevronRight,
                                       iconColor);
        connect(open, &QToolButton::clicked, this, [this, row] { emit openRequested(row); });
        if (cells.second) {
            QToolButton *second = cellButton(cell, QStringLiteral("caseSecond") + number, cells.secondTip,
                                             Glyph::TextField, iconColor);
            connect(second, &QToolButton::clicked, this, [this, row] { emit secondRequested(row); });
        }
        // A missing function counts as an empty list, and an empty list means no menu button.
        const QList<StageActionEntry> entries = cells.entries ? cells.entries(creditCase) : QList<StageActionEntry>{};
        if (!entries.isEmpty()) {
            QToolButton *menuButton = cellButton(cell, QStringLiteral("caseActions") + number, cells.menuTip,
                                                 Glyph::ChevronDown, iconColor);
            menuButton->setPopupMode(QToolButton::InstantPopup);
            // The chevron is the button's own icon: no second arrow beside it.
            menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
            // setMenu does not take ownership, so the button is made the menu's parent and the two
            // are deleted together.
            auto *menu = new QMenu(menuButton);
            for (const StageActionEntry &entry : entries) {
                if (entry.dividerBefore)
                    menu->addSeparator();
                QAction *action = menu->addAction(entry.label);
                action->setData(entry.value);
                // The handler runs long after this loop's list is gone, so it captures a copy of
                // the value and not the entry.
                const QString value = entry.value;
                connect(action, &QAction::triggered, this, [this, row, value] { emit actionChosen(row, value); });
            }
            menuButton->setMenu(menu);
        }
        cellLayout->addStretch(1);
        m_view->setIndexWidget(m_model->index(row, m_model->actionsColumn()), cell);
    }
}
