#pragma once

#include "features/credit/presentation/stages/credit_case_list_card.h"

class QComboBox;
class QPushButton;

// The list card of the "credit-status" route: the loans with their capital,
// instalments, date and status, filtered by status and by client or contract
// text, with a report per loan and for the visible list.
//
// Object names: "creditStatusList", "creditStatusFilter", "creditStatusSearch",
// "creditStatusClear", "creditStatusReport", "creditStatusRefreshing",
// "creditStatusLoading", "creditStatusEmpty" and the table (CreditCasesTable).
class CreditStatusList : public CreditCaseListCard
{
    Q_OBJECT

public:
    explicit CreditStatusList(CreditStagesView &view, QWidget *parent = nullptr);

    void sync(bool force = false);

    QComboBox *statusFilter() const { return m_status; }
    QPushButton *reportButton() const { return m_report; }

private:
    QComboBox *m_status = nullptr;
    QPushButton *m_report;
};
