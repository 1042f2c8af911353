#pragma once

#include "features/credit/application/credit_commands.h"
#include "request_fixture.h"
#include "support/member_stack.h"

namespace testing_support {

// The client's own stack for one member, with the credit commands over it.
struct MemberClient : MemberStack
{
    MemberClient(ServerHarness &server, const Member &member)
        : MemberStack(server, member.userId, member.token), commands(repository)
    {
    }

    CreditCommands commands;
};

} // namespace testing_support
