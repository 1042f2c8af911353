#pragma once

#include "features/credit/presentation/stages/credit_cases_model.h"

#include <QFrame>

class CenteredLoadingState;
class CreditCasesTable;
class CreditStagesView;
class FlowLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// What the two case list cards of the stage screen share: a wrapping tool row
// with the search box, the thin refresh bar, the first-load state, the table
// and the empty sentence, all bound to the screen's controller. Each card
// adds its own filter and buttons to the tool row.
//
// Object names: prefix + "Search", "Refreshing", "Loading", "Empty".
class CreditCaseListCard : public QFrame
{
    Q_OBJECT

public:
    CreditCasesTable *table() const { return m_table; }
    QLineEdit *search() const { return m_search; }

protected:
    CreditCaseListCard(CreditStagesView &view, CreditCasesModel::Kind kind, const QString &prefix,
                       const QString &searchHint, const QString &loadingText, const QString &emptyText,
                       QWidget *parent);

    FlowLayout *tools() const { return m_tools; }
    // Puts the search box into the tool row at this point.
    void addSearch();
    // A status drop-down in the tool row whose choice becomes the screen's
    // filter ("Todos" for none).
    QComboBox *addStatusFilter(const QString &objectName, const QString &label);
    // A button in the tool row that clears the search and the filter.
    QPushButton *addClearButton(const QString &objectName, const QString &text);
    // The search box, the refresh bar and which of loading, table and empty
    // sentence shows; answers the visible cases.
    QList<CreditCase> syncBody();

    CreditStagesView &m_view;

private:
    FlowLayout *m_tools;
    QLineEdit *m_search;
    QProgressBar *m_refreshing;
    CenteredLoadingState *m_loading;
    CreditCasesTable *m_table;
    QLabel *m_empty;
};
