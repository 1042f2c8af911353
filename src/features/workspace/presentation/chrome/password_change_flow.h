#pragma once

#include <QCoroTask>

class WorkspaceHost;

// The password change of the account menu: asks for the current and the new
// password, has the session change it and reports the outcome over the
// page. Nothing happens once the page is gone. Never throws.
QCoro::Task<> changePassword(WorkspaceHost &host);
