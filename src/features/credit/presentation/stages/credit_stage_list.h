#pragma once

#include <QFrame>
#include <QStringList>

class CenteredLoadingState;
class CreditCasesTable;
class CreditStagesView;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The list card of every credit route but "credit-status": search, status
// filter, "Limpar filtros" and the count over the table of the visible cases.
// It reads and writes the screen's controller through the screen.
//
// Object names: "creditStageList", "stageSearch", "stageStatusFilter",
// "stageClearFilters", "stageCount", "stageRefreshing", "stageLoading",
// "stageEmpty" and the table (CreditCasesTable).
class CreditStageList : public QFrame
{
    Q_OBJECT

public:
    explicit CreditStageList(CreditStagesView &view, QWidget *parent = nullptr);

    void sync(bool force = false);

    CreditCasesTable *table() const { return m_table; }
    QLineEdit *search() const { return m_search; }
    QComboBox *statusFilter() const { return m_status; }

private:
    CreditStagesView &m_view;
    QLineEdit *m_search;
    QComboBox *m_status;
    QPushButton *m_clear;
    QLabel *m_count;
    QProgressBar *m_refreshing;
    CenteredLoadingState *m_loading;
    CreditCasesTable *m_table;
    QLabel *m_empty;
    QStringList m_filterItems;
};
