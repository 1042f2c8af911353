#pragma once

#include "core/api/device_operational_store.h"
#include "core/api/http_transport.h"
#include "core/api/reliable_repository.h"
#include "core/domain/clock.h"
#include "core/storage/memory_key_value_store.h"
#include "features/credit/application/credit_commands.h"
#include "request_fixture.h"
#include "support/fixed_token_session.h"

#include <QUuid>
#include <chrono>

namespace testing_support {

// The client's own stack for one member: transport, durable repository and
// the credit commands over it.
struct MemberClient
{
    MemberClient(ServerHarness &server, const Member &member)
        : session(member.userId, member.token),
          store(memory),
          clock(QDateTime::currentDateTimeUtc()),
          transport(server.baseUrl().toString(), session,
                    HttpTransportOptions{std::chrono::seconds(25), {}, server.sslConfiguration()}),
          repository([] { return QUuid::createUuid().toString(QUuid::WithoutBraces); }, QStringLiteral("scope"),
                     transport, store, [this] { return session.currentUserId(); }, clock),
          commands(repository)
    {
    }
    ~MemberClient() { transport.close(); }

    FixedTokenSession session;
    MemoryKeyValueStore memory;
    DeviceOperationalStore store;
    FixedClock clock;
    HttpTransport transport;
    ReliableRepository repository;
    CreditCommands commands;
};

} // namespace testing_support
