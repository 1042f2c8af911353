#pragma once

#include "features/credit/presentation/stages/credit_cases_model.h"
#include "features/credit/presentation/stages/stage_action_rules.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QTableView;
class QToolButton;
class StatusPill;

// A table of credit cases that scrolls sideways, with a status mark and the
// row's buttons in the last two columns. The cells are rebuilt only when the
// rows change.
//
// Object names: the view "creditCasesTable"; in row n the status mark
// "caseStatus" + n, the buttons "caseOpen" + n and "caseSecond" + n, and the
// menu button "caseActions" + n (present only when the row has entries).
class CreditCasesTable : public QWidget
{
    Q_OBJECT

public:
    struct Cells
    {
        QString openTip;      // "Ver detalhe", "Abrir estado do crédito"
        QString secondTip;    // "Editar processo", "Gerar relatório de crédito"
        QString menuTip;      // the menu button's tooltip
        bool second = true;   // whether the second button is offered
        std::function<QList<StageActionEntry>(const CreditCase &)> entries;
        std::function<QColor(const CreditCase &)> statusColor;
    };

    CreditCasesTable(CreditCasesModel::Kind kind, QWidget *parent = nullptr);

    // Replaces the rows when they changed; `force` rebuilds the cells anyway
    // (the menus or buttons depend on something else that changed).
    void setCases(const QList<CreditCase> &cases, const Cells &cells, bool force = false);
    void setMarkedCode(const QString &code);

    const CreditCasesModel &model() const { return *m_model; }
    QTableView *view() const { return m_view; }
    QToolButton *menuButton(int row) const;

signals:
    void rowClicked(int row);
    void openRequested(int row);
    void secondRequested(int row);
    void actionChosen(int row, const QString &value);

private:
    void buildCells(const Cells &cells);

    CreditCasesModel *m_model;
    QTableView *m_view;
};
