#pragma once

#include "features/credit/domain/credit_case.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The flows that other parts of the credit screens bring to the stage screen:
// the request editor and stage forms, and the loan documents. Each is set
// when that part is there; an unset flow hides or disables its entry point
// rather than offering one that does nothing. A flow is given the case as the
// screen listed it, and completes when it has ended with its own feedback.
struct StageScreenFlows
{
    // The header's main action (no case) and a row's "Editar processo".
    std::function<QCoro::Task<>(std::optional<CreditCase>)> openEditor;
    // The six loan documents of the action menu, by the menu's value.
    std::function<QCoro::Task<>(CreditCase, QString kind)> loanDocument;
    // The report of one loan, and of the visible loans of the status list.
    std::function<QCoro::Task<>(CreditCase)> saveCreditReport;
    std::function<QCoro::Task<>(QList<CreditCase>)> generateCreditReport;
    std::function<QCoro::Task<>(CreditCase)> saveDebtConfession;
};
