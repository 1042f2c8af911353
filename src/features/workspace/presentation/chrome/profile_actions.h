#pragma once

#include "core/domain/json.h"

#include <QCoroTask>
#include <QString>
#include <functional>

class WorkspaceHost;

// The signed-in user's own profile, edited from the account menu.
class ProfileActions
{
public:
    // Merges changed entries into the profile the session holds in memory;
    // used for a guest, whose profile exists on this device only.
    using GuestProfileUpdate = std::function<void(Json changes)>;

    // `host` is the page and must outlive the actions; `organizationName`
    // gives the name the account menu shows.
    ProfileActions(WorkspaceHost &host, std::function<QString()> organizationName, GuestProfileUpdate updateGuest);

    // The profile dialog: a guest's changes stay in this session; anyone
    // else's go to the server, after which the session reads the profile
    // again. The outcome is reported over the page. Never throws.
    QCoro::Task<> showProfileDialog();

private:
    WorkspaceHost &m_host;
    std::function<QString()> m_organizationName;
    GuestProfileUpdate m_updateGuest;
};
