#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/presentation/stages/stage_action_rules.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class CreditStagesView;

// The per-case operations of the credit stage screen: the menu a case offers
// and the flow behind each entry (and behind the detail panel's buttons).
// Every flow asks what it needs, writes once through the credit commands,
// reloads the screen and reports; a flow that finds its screen gone after a
// dialog or a request stops without a word. Nothing is written when a form or
// confirmation is cancelled, and a failed write reloads nothing.
class CreditStageActions
{
public:
    // Owned by `view`.
    explicit CreditStageActions(CreditStagesView &view) : m_view(view) {}

    // The menu entries for `creditCase`, without the loan documents while the
    // screen has no documents flow.
    QList<StageActionEntry> processActions(const CreditCase &creditCase) const;

    // Runs the flow of `value` for the case as listed; completes when it has
    // ended, feedback included.
    QCoro::Task<> applyAction(CreditCase creditCase, QString value);

private:
    QCoro::Task<> advance(CreditCase creditCase);
    QCoro::Task<> stepBack(CreditCase creditCase);
    QCoro::Task<> registerRepayment(CreditCase creditCase);
    QCoro::Task<> cancelCredit(CreditCase creditCase);
    QCoro::Task<> reverseResolution(CreditCase creditCase);
    QCoro::Task<> archive(CreditCase creditCase);

    // The advance's and the archive's ending: once the write is confirmed, the
    // filters cleared, the reload awaited and the success shown; its failure
    // shown under `failureTitle`. Nothing when the screen went meanwhile.
    QCoro::Task<> moveOut(QCoro::Task<Json> write, QString failureTitle, QString successTitle, QString successMessage);

    // The writes that runWithFeedback runs: the write, then the reload.
    QCoro::Task<> changeStageAndReload(CreditCase creditCase, QString stage, QString reason);
    QCoro::Task<> repayAndReload(CreditCase creditCase, Json values);
    QCoro::Task<> resolveAndReload(CreditCase creditCase, Json values);
    QCoro::Task<> reverseAndReload(CreditCase creditCase, QString resolutionId, Json values);

    CreditStagesView &m_view;
};
