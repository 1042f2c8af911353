#pragma once

#include "server/api/caller_cache.h"

#include <QString>
#include <memory>

namespace auth {
class AuthStore;
}

namespace server {

class Database;
class FaultInjector;
class TestClock;

// What the "/v1" routes share: the database, the authentication stand-in's
// store (accounts, sessions, links, outbox) and, in test runs only, the
// fault injector. None is owned but the caller cache.
struct ApiContext
{
    Database &db;
    const auth::AuthStore &auth;
    FaultInjector *faults = nullptr;
    // Where invitation links lead after redemption (the application's own
    // link address); empty: the authentication stand-in's site address.
    QString appLinkAddress;
    // Registrations accepted from one network address within an hour.
    int registrationsPerHour = 10;
    // Who recent sessions speak for (authenticateCaller); shared by all workers.
    std::shared_ptr<CallerCache> callers = std::make_shared<CallerCache>();
    // Test runs only: how far ahead of the real clock the routes work.
    TestClock *clock = nullptr;
};

} // namespace server
