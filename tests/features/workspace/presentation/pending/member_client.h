#pragma once

#include "core/api/device_operational_store.h"
#include "core/api/http_transport.h"
#include "core/api/reliable_repository.h"
#include "core/domain/clock.h"
#include "core/storage/memory_key_value_store.h"
#include "local_workspace_host.h"
#include "support/fixed_token_session.h"
#include "support/server_harness.h"

#include <QUuid>

// One member's client stack against a harness server, as the workspace
// builds it (transport, reliable repository with a device store), and a
// page around it. Header only, for the panels' tests against the server.
namespace panels_testing {

struct MemberClient
{
    MemberClient(testing_support::ServerHarness &server, const QString &userId, const QString &token)
        : session(userId, token),
          operational(memory),
          transport(server.baseUrl().toString(), session,
                    HttpTransportOptions{std::chrono::seconds(25), {}, server.sslConfiguration()}),
          repository([] { return QUuid::createUuid().toString(QUuid::WithoutBraces); }, QStringLiteral("scope"),
                     transport, operational, [this] { return session.currentUserId(); }, clock),
          host(repository)
    {
    }
    ~MemberClient() { transport.close(); }

    testing_support::FixedTokenSession session;
    MemoryKeyValueStore memory;
    DeviceOperationalStore operational;
    SystemClock clock;
    HttpTransport transport;
    ReliableRepository repository;
    LocalWorkspaceHost host;
};

} // namespace panels_testing
