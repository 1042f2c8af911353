#pragma once

#include "local_workspace_host.h"
#include "support/member_stack.h"

// One member's client stack against a harness server, as the workspace
// builds it, and a page around it. Header only, for the panels' tests
// against the server.
namespace panels_testing {

struct MemberClient : testing_support::MemberStack
{
    MemberClient(testing_support::ServerHarness &server, const QString &userId, const QString &token)
        : MemberStack(server, userId, token, testing_support::MemberClock::System), host(repository)
    {
    }

    LocalWorkspaceHost host;
};

} // namespace panels_testing
