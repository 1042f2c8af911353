#pragma once

#include "core/api/device_operational_store.h"
#include "core/api/http_transport.h"
#include "core/api/reliable_repository.h"
#include "core/domain/clock.h"
#include "core/domain/json_reading.h"
#include "core/storage/memory_key_value_store.h"
#include "support/fixed_token_session.h"
#include "support/server_harness.h"

#include <QUuid>
#include <chrono>
#include <memory>

// One member's client stack against a harness server, as the application
// builds it: a fixed session, the HTTPS transport, and the durable repository
// over an in-memory device store. Header only: the tests that use it link
// orbalend_core_api and orbalend_core_storage.
namespace testing_support {

// A demonstration member signed in: the access token and the user id the
// server gives it.
struct SignedInMember
{
    QString userId;
    QString token;
};

inline SignedInMember signInDemoMember(ServerHarness &server, const QString &role)
{
    SignedInMember member;
    member.token = server.signInAs(role);
    member.userId = readText(server.api("GET", QStringLiteral("/me"), member.token).body, "id");
    return member;
}

// Where the stack's "now" comes from: held at the moment the stack is built,
// or the computer's clock for tests that read the age of what the server
// stamps later (notifications, documents).
enum class MemberClock { HeldAtStart, System };

struct MemberStack
{
    MemberStack(ServerHarness &server, const QString &userId, const QString &token,
                MemberClock time = MemberClock::HeldAtStart)
        : session(userId, token),
          operational(memory),
          ownClock(time == MemberClock::System
                       ? std::unique_ptr<Clock>(std::make_unique<SystemClock>())
                       : std::unique_ptr<Clock>(std::make_unique<FixedClock>(QDateTime::currentDateTimeUtc()))),
          clock(*ownClock),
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
    std::unique_ptr<Clock> ownClock;
    const Clock &clock;
    HttpTransport transport;
    ReliableRepository repository;
};

} // namespace testing_support
