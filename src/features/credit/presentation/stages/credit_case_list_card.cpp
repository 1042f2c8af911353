/*
 * Builds the shared body of a case list and ties it to the screen in both directions. User input
 * goes out through m_view as a search, filter, selection or action, and syncBody() brings the
 * controller's state back into the widgets. The card keeps no search or filter of its own, so the
 * controller's values win at each sync. A subclass fills the tool row by calling the add methods
 * in the order the tools should appear. The card holds m_view by reference, so the view must
 * outlive it.
 */
#include "features/credit/presentation/stages/credit_case_list_card.h"

#include "app/theme/widgets/centered_loading_state.h"
#include "core/widgets/app_dropdown.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/style_properties.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/stages/credit_cases_table.h"
#include "features/credit/presentation/stages/credit_stages_view.h"
#include "features/credit/presentation/stages/stage_icons.h"

#include <QComboBox>
#include <QPushButton>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

CreditCaseListCard::CreditCaseListCard(CreditStagesView &view, CreditCasesModel::Kind kind, const QString &prefix,
                                       const QString &searchHint, const QString &loadingText,
                                       const QString &emptyText, QWidget *parent)
    : QFrame(parent),
      m_view(view),
      m_search(new QLineEdit(this)),
      m_refreshing(new QProgressBar(this)),
      m_loading(new CenteredLoadingState(loadingText, 240, this)),
      m_table(new CreditCasesTable(kind, this)),
      m_empty(new QLabel(emptyText, this))
{
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    auto *toolRow = new QWidget(this);
    m_tools = new FlowLayout(toolRow, 10, 8);
    m_tools->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolRow);

    // The search box is set up here but is in no layout until the subclass calls addSearch();
    // without that call it would sit unplaced over the card's corner.
    m_search->setObjectName(prefix + QStringLiteral("Search"));
    m_search->setPlaceholderText(searchHint);
    m_search->addAction(glyphIcon(Glyph::Search, palette().color(QPalette::PlaceholderText), 16),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(260);

    m_refreshing->setObjectName(prefix + QStringLiteral("Refreshing"));
    // An empty range turns the bar into a busy indicator with no percentage.
    m_refreshing->setRange(0, 0);
    m_refreshing->setTextVisible(false);
    m_refreshing->setFixedHeight(3);
    layout->addWidget(m_refreshing);
    m_loading->setObjectName(prefix + QStringLiteral("Loading"));
    layout->addWidget(m_loading);
    layout->addWidget(m_table, 1);
    m_empty->setObjectName(prefix + QStringLiteral("Empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(120);
    layout->addWidget(m_empty);

    // textEdited fires for the user's typing but not for setText(), so the text written by
    // syncBody() does not come back here as a new search.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) { m_view.setSearch(text); });
    connect(m_table, &CreditCasesTable::openRequested, this, [this](int row) {
        // The row is looked up in the table's model when the signal arrives. value() answers a
        // default-constructed case for a row outside the list instead of asserting.
        m_view.select(m_table->model().cases().value(row));
    });
    connect(m_table, &CreditCasesTable::actionChosen, this, [this](int row, const QString &value) {
        // at() requires a valid index, so an action on a row at or past the end of the list is
        // dropped.
        if (row < m_table->model().cases().size())
            m_view.runAction(m_table->model().cases().at(row), value);
    });
}

void CreditCaseListCard::addSearch()
{
    m_tools->addWidget(m_search);
}

// The drop-down is returned without items, for the caller to fill. The item text itself is the
// filter value, so rewording an item changes what is filtered. `activated` reports only choices by
// the user, so setting the current item from code does not change the filter.
QComboBox *CreditCaseListCard::addStatusFilter(const QString &objectName, const QString &label)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(objectName);
    combo->setAccessibleName(label);
    combo->setToolTip(label);
    app_dropdown::apply(combo);
    m_tools->addWidget(combo);
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        const QString chosen = combo->itemText(index);
        m_view.setStatusFilter(chosen.isEmpty() ? QStringLiteral("Todos") : chosen);
    });
    return combo;
}

QPushButton *CreditCaseListCard::addClearButton(const QString &objectName, const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(objectName);
    setButtonVariant(button, "outlined");
    button->setIcon(stage_icons::icon(stage_icons::retry, palette().color(QPalette::ButtonText)));
    m_tools->addWidget(button);
    // The search box is not cleared here; it takes the controller's text when syncBody() next
    // runs.
    connect(button, &QPushButton::clicked, this, [this] {
        m_view.clearFilters();
        m_view.sync();
    });
    return button;
}

// Exactly one of loading, table and empty sentence shows. The loading state needs a load in
// progress and no cases at all: with 5 cases loaded and a filter that matches none, a new load
// still shows the empty sentence. The refresh bar is independent of the three. The table's rows
// are not filled here; the returned list lets the caller do that without asking the controller
// again.
QList<CreditCase> CreditCaseListCard::syncBody()
{
    const CreditStagesController &controller = m_view.controller();
    // Never while typing: the box already holds what it set.
    if (m_search->text() != controller.search())
        m_search->setText(controller.search());
    const QList<CreditCase> visible = controller.visible();
    m_refreshing->setVisible(controller.refreshing());
    const bool loadingFirst = controller.loading() && controller.cases().isEmpty();
    m_loading->setVisible(loadingFirst);
    m_table->setVisible(!loadingFirst && !visible.isEmpty());
    m_empty->setVisible(!loadingFirst && visible.isEmpty());
    return visible;
}
