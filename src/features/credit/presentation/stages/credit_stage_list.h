#pragma once

#include "features/credit/presentation/stages/credit_case_list_card.h"

#include <QStringList>

class QComboBox;
class QLabel;

// The list card of every credit route but "credit-status": search, the
// stage's status filter, "Limpar filtros" and the count over the table of the
// visible cases.
//
// Object names: "creditStageList", "stageSearch", "stageStatusFilter",
// "stageClearFilters", "stageCount", "stageRefreshing", "stageLoading",
// "stageEmpty" and the table (CreditCasesTable).
class CreditStageList : public CreditCaseListCard
{
    Q_OBJECT

public:
    explicit CreditStageList(CreditStagesView &view, QWidget *parent = nullptr);

    void sync(bool force = false);

    QComboBox *statusFilter() const { return m_status; }

private:
    QComboBox *m_status = nullptr;
    QLabel *m_count;
    QStringList m_filterItems;
};
