#pragma once

#include "features/credit/domain/credit_case.h"

#include <QFrame>
#include <QList>

class CreditStagesView;
class QLabel;
class QPushButton;

// The detail card of the selected case on every credit route: its code and a
// close button, six values, the five-step process line and the buttons that
// move the case or produce its documents. Built once; sync() fills it.
//
// Object names: "creditDetailPanel", "detailTitle", "detailClose", the values
// "detailValue0" … "detailValue5", the steps "processStep0" … "processStep4"
// (their marks "processMark" + i), and the buttons "detailAdvance",
// "detailBack", "detailDebtConfession", "detailMalparado", "detailRevert".
class CreditDetailPanel : public QFrame
{
    Q_OBJECT

public:
    explicit CreditDetailPanel(CreditStagesView &view, QWidget *parent = nullptr);

    void sync();

    // The values as shown, in order.
    QStringList values() const;

private:
    struct StepWidgets
    {
        QLabel *mark = nullptr;
        QLabel *label = nullptr;
    };

    CreditStagesView &m_view;
    QLabel *m_title;
    QPushButton *m_close;
    QList<QLabel *> m_values;
    QList<StepWidgets> m_steps;
    QPushButton *m_advance;
    QPushButton *m_back;
    QPushButton *m_debtConfession;
    QPushButton *m_malparado;
    QPushButton *m_revert;
};
