/*
 * Holds the rules of the credit process: the text code of each stage, and which moves a stage
 * change may make, by whom and whether a reason is needed. Nothing is stored or enforced here;
 * callers turn codes into stages, ask stageMove for a rule and apply it themselves. Disbursed,
 * archived and cancelled cannot be reached through stageMove.
 */
#include "server/resources/requests/stage_machine.h"

#include <array>

namespace server {

namespace {

struct StageName
{
    Stage stage;
    QString code;
};

const std::array<StageName, 8> &stageNames()
{
    // Both lookups search this one table, so a new stage needs a row here and a larger array size.
    static const std::array<StageName, 8> names{{
        {Stage::Documentation, u"documentation"_qs},
        {Stage::Analysis, u"analysis"_qs},
        {Stage::Committee, u"committee"_qs},
        {Stage::Approved, u"approved"_qs},
        {Stage::Rejected, u"rejected"_qs},
        {Stage::Disbursed, u"disbursed"_qs},
        {Stage::Archived, u"archived"_qs},
        {Stage::Cancelled, u"cancelled"_qs},
    }};
    return names;
}

} // namespace

QString stageCode(Stage stage)
{
    for (const StageName &name : stageNames()) {
        if (name.stage == stage)
            return name.code;
    }
    return {};
}

std::optional<Stage> stageFromCode(const QString &code)
{
    for (const StageName &name : stageNames()) {
        if (name.code == code)
            return name.stage;
    }
    return std::nullopt;
}

bool isOpenStage(Stage stage)
{
    return isUndecidedStage(stage) || stage == Stage::Approved;
}

bool isUndecidedStage(Stage stage)
{
    return stage == Stage::Documentation || stage == Stage::Analysis || stage == Stage::Committee;
}

MoveRule stageMove(Stage from, Stage to)
{
    const std::vector<Role> deciders{Role::Analyst, Role::Manager};
    if (!isUndecidedStage(from))
        return {};   // nothing moves out of approved, rejected, disbursed, archived or cancelled here
    // Staying in place is a move of its own, with a reason required, for managers or holders of
    // financing.
    if (to == from)
        return {MoveKind::SameStage, true, {Role::Manager}, u"financing"_qs};
    if (to == Stage::Rejected)
        return {MoveKind::Reject, true, deciders, {}};
    if (from == Stage::Documentation && to == Stage::Analysis)
        return {MoveKind::Advance, false, {Role::Guarantor, Role::Analyst, Role::Manager}, {}};
    // Forward moves go one step at a time: documentation to committee matches no case and gets the
    // empty rule, as does committee straight back to documentation.
    if ((from == Stage::Analysis && to == Stage::Committee) || (from == Stage::Committee && to == Stage::Approved))
        return {MoveKind::Advance, false, deciders, {}};
    if ((from == Stage::Analysis && to == Stage::Documentation) || (from == Stage::Committee && to == Stage::Analysis))
        return {MoveKind::StepBack, true, deciders, {}};
    return {};
}

bool isReason(const QString &text)
{
    // Surrounding spaces do not count: " ok " has 2 characters left and fails.
    return text.trimmed().size() >= 3;
}

} // namespace server
