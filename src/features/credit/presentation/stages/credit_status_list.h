#pragma once

#include <QFrame>

class CenteredLoadingState;
class CreditCasesTable;
class CreditStagesView;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The list card of the "credit-status" route: the loans with their capital,
// instalments, date and status, filtered by status and by client or contract
// text, with a report per loan and for the visible list.
//
// Object names: "creditStatusList", "creditStatusFilter", "creditStatusSearch",
// "creditStatusClear", "creditStatusReport", "creditStatusRefreshing",
// "creditStatusLoading", "creditStatusEmpty" and the table (CreditCasesTable).
class CreditStatusList : public QFrame
{
    Q_OBJECT

public:
    explicit CreditStatusList(CreditStagesView &view, QWidget *parent = nullptr);

    void sync(bool force = false);

    CreditCasesTable *table() const { return m_table; }
    QLineEdit *search() const { return m_search; }
    QComboBox *statusFilter() const { return m_status; }
    QPushButton *reportButton() const { return m_report; }

private:
    CreditStagesView &m_view;
    QComboBox *m_status;
    QLineEdit *m_search;
    QPushButton *m_clear;
    QPushButton *m_report;
    QProgressBar *m_refreshing;
    CenteredLoadingState *m_loading;
    CreditCasesTable *m_table;
    QLabel *m_empty;
};
