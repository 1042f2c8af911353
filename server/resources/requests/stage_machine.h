#pragma once

#include "server/api/role.h"

#include <QString>
#include <optional>
#include <vector>

// The credit request's stages and the moves between them: which moves exist,
// which need a reason and who may make them. Pure rules, no storage, so the
// whole table can be checked case by case.
namespace server {

enum class Stage { Documentation, Analysis, Committee, Approved, Rejected, Disbursed, Archived, Cancelled };

QString stageCode(Stage stage);
std::optional<Stage> stageFromCode(const QString &code);
// Documentation, analysis, committee and approved: work still to do.
bool isOpenStage(Stage stage);
// Documentation, analysis and committee: not decided yet.
bool isUndecidedStage(Stage stage);

enum class MoveKind {
    Advance,     // documentation→analysis, analysis→committee, committee→approved
    StepBack,    // analysis→documentation, committee→analysis
    Reject,      // an undecided stage → rejected
    SameStage,   // the reason of an undecided request is edited
    Forbidden,   // everything else
};

struct MoveRule
{
    MoveKind kind = MoveKind::Forbidden;
    bool reasonRequired = false;
    // Roles that may make the move; `widenedBy` names the route key whose
    // holders may also make it ("" when the roles are fixed).
    std::vector<Role> roles;
    QString widenedBy;
};

MoveRule stageMove(Stage from, Stage to);

// A reason long enough to stand for one: at least three characters after trimming.
bool isReason(const QString &text);

} // namespace server
