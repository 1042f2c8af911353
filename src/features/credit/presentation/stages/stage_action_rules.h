#pragma once

#include "core/domain/json.h"
#include "core/widgets/form_field_spec.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/credit_permissions.h"

#include <QList>
#include <QString>
#include <optional>

// What a case's action menu offers and what each flow asks and says, as
// values: the flows in CreditStageActions only show and send them.

struct StageActionEntry
{
    QString value;
    QString label;
    // A separator stands before this entry.
    bool dividerBefore = false;
    friend bool operator==(const StageActionEntry &, const StageActionEntry &) = default;
};

// The menu of a case for the role: the moves and closings first, then the
// loan documents after a separator, then the archive; empty when nothing is
// offered (the row then shows no menu).
QList<StageActionEntry> processActions(const CreditCase &creditCase, const CreditPermissions &permissions);

// Whether `value` names one of the six loan documents of the menu.
bool isLoanDocumentAction(const QString &value);

// The stage a case moves to when advanced: documentation → analysis →
// committee → approved; nothing from any other status.
std::optional<QString> nextStage(const QString &status);

struct PreviousStage
{
    QString stage;
    QString label;   // "Documentação", "Análise"
};

// Back one stage: analysis → documentation, committee → analysis.
std::optional<PreviousStage> previousStage(const QString &status);

// "Processo avançado pela operação financiamento." for the stage titled
// "Financiamento".
QString advanceReason(const QString &stageTitle);

QList<Field> stepBackFields();
// The account, the amount (the case's, already written), the channel and an
// optional external reference.
QList<Field> repaymentFields(const CreditCase &creditCase);
QList<Field> cancellationFields();
QList<Field> resolutionReversalFields();

// The warning before a loan is closed, naming its code, client and balance.
QString cancellationMessage(const CreditCase &creditCase);
// The first closing, in the server's order, that was not reversed yet.
std::optional<Json> reversibleResolution(const Json &resolutions);
QString reversalMessage(const CreditCase &creditCase, const Json &resolution);

// The archive dialog's check of its reason: the message to show, or none
// when the trimmed text has at least three characters.
std::optional<QString> archiveReasonProblem(const QString &text);
