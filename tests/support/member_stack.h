#pragma once

#include "core/api/device_operational_store.h"
#include "core/api/http_transport.h"
#include "core/api/reliable_repository.h"
#include "core/domain/clock.h"
#include "core/storage/memory_key_value_store.h"
#include "support/fixed_token_session.h"
#include "support/server_harness.h"

#include <QUuid>
#include <chrono>

// One member's client stack against a harness server, as the application
// builds it: a fixed session, the HTTPS transport, and the durable repository
// over an in-memory device store. Header only: the tests that use it link
// orbalend_core_api and orbalend_core_storage.
namespace testing_support {

struct MemberStack
{
    MemberStack(ServerHarness &server, const QString &userId, const QString &token)
        : session(userId, token),
          operational(memory),
          clock(QDateTime::currentDateTimeUtc()),
          transport(server.baseUrl().toString(), session,
                    HttpTransportOptions{std::chrono::seconds(25), {}, server.sslConfiguration()}),
          repository([] { return QUuid::createUuid().toString(QUuid::WithoutBraces); }, QStringLiteral("scope"),
                     transport, operational, [this] { return session.currentUserId(); }, clock)
    {
    }
    ~MemberStack() { transport.close(); }

    MemberStack(const MemberStack &) = delete;
    MemberStack &operator=(const MemberStack &) = delete;

    FixedTokenSession session;
    MemoryKeyValueStore memory;
    DeviceOperationalStore operational;
    FixedClock clock;
    HttpTransport transport;
    ReliableRepository repository;
};

} // namespace testing_support
