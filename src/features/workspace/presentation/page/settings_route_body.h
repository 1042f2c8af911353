#pragma once

#include "features/settings/presentation/screen/institution_settings_view.h"
#include "features/workspace/presentation/page/leave_guard.h"

// The settings screen as the page mounts it: the page asks it before it
// leaves an institutional settings route, so unsaved changes are not lost
// without a word.
class SettingsRouteBody final : public InstitutionSettingsView, public LeaveGuard
{
public:
    using InstitutionSettingsView::InstitutionSettingsView;

    QCoro::Task<bool> requestLeave() override { return InstitutionSettingsView::requestLeave(); }
};
