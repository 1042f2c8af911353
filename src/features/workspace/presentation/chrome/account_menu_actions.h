#pragma once

#include "features/workspace/presentation/chrome/organization_switch.h"
#include "features/workspace/presentation/chrome/profile_actions.h"

#include <QCoroTask>
#include <QString>

class WorkspaceHost;

// What the account menu's choices do on the page: the profile dialog, the
// password change, the organisation switch, the general settings and
// sign-out.
class AccountMenuActions
{
public:
    // `host` is the page and must outlive the actions.
    AccountMenuActions(WorkspaceHost &host, ProfileActions::GuestProfileUpdate updateGuest,
                       std::function<QString()> organizationName, OrganizationSwitchSteps organizationSteps);

    ProfileActions &profile() { return m_profile; }

    // Runs the choice named by `value` ("profile", "password",
    // "organization", "settings", "logout"); an unknown value does nothing.
    // Never throws.
    QCoro::Task<> run(QString value);

private:
    QCoro::Task<> logout();

    WorkspaceHost &m_host;
    ProfileActions m_profile;
    OrganizationSwitchSteps m_organizationSteps;
};
