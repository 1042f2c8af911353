/*
 * Prepares one credit world per database backend and wraps the calls that drive a request.
 * openCreditWorld signs in the three roles, learns their ids from "/me", then looks up memberships
 * and seeds a product and a client with the manager's token. CreditWorlds keeps the result, so
 * tests on one backend share members, product, client and settings. The request helpers copy the
 * version out of the request JSON they are given, so callers pass on the latest reply unless they
 * want a conflict.
 */
#pragma once

#include "credit_seed.h"
#include "support/server_pool.h"

#include <QtTest>
#include <map>
#include <memory>

// The demonstration institution's three members, a product and clients
// seeded for them, and the calls the request tests repeat.
namespace testing_support {

// Null and other non-string values give a null QString, so isEmpty() covers both a null field and
// an empty one.
inline QString textOf(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

struct Member
{
    QString token;
    QString userId;
    QString membershipId;
};

struct CreditWorld
{
    QString organizationId;
    std::map<QString, Member> members;   // "manager", "analyst", "operator"
    QString productId;
    QString clientId;
    // CreditSeed keeps a reference to the harness, so the server must outlive the world. The
    // unique_ptr also makes a world movable but not copyable.
    std::unique_ptr<CreditSeed> seed;

    // at() throws for a role that was not signed in, so a misspelt role stops the test instead of
    // sending an empty token.
    const QString &token(const QString &role) const { return members.at(role).token; }
};

inline CreditWorld openCreditWorld(ServerHarness &server)
{
    CreditWorld world;
    world.seed = std::make_unique<CreditSeed>(server);
    for (const QString role : {u"manager"_qs, u"analyst"_qs, u"operator"_qs}) {
        Member member;
        member.token = server.signInAs(role);
        const JsonReply me = server.api("GET", u"/me"_qs, member.token);
        member.userId = textOf(me.body["id"]);
        world.organizationId = textOf(me.body["organization_id"]);
        world.members[role] = member;
    }
    // Runs after the loop because the lookup needs the organization id and the user ids that "/me"
    // supplied.
    for (auto &[role, member] : world.members)
        member.membershipId = world.seed->membershipId(world.organizationId, member.userId);
    world.productId = world.seed->product(world.token(u"manager"_qs));
    world.clientId = world.seed->client(world.token(u"manager"_qs), u"Amélia Cossa"_qs);
    return world;
}

// One world per backend for a test class, opened on first use.
class CreditWorlds
{
public:
    CreditWorld &of(ServerHarness &server)
    {
        // The key is the backend, not the harness object. References handed out stay valid when
        // the other backend's world is added, because std::map does not move its elements.
        auto found = m_worlds.find(server.backend());
        if (found == m_worlds.end())
            found = m_worlds.emplace(server.backend(), openCreditWorld(server)).first;
        return found->second;
    }

private:
    std::map<ServerBackend, CreditWorld> m_worlds;
};

inline Json requestBody(const QString &clientId, const QString &productId, qint64 amountCents, qint64 months = 12)
{
    Json body = Json::object();
    body["clientId"] = clientId.toStdString();
    body["productId"] = productId.toStdString();
    body["amountCents"] = amountCents;
    body["months"] = months;
    return body;
}

inline JsonReply createRequest(ServerHarness &server, const QString &token, const Json &body)
{
    return server.api("POST", u"/requests"_qs, token, body, ServerHarness::newUuid());
}

inline JsonReply moveStage(ServerHarness &server, const QString &token, const Json &request, const QString &stage,
                           const QString &reason = {})
{
    Json body = Json::object();
    body["stage"] = stage.toStdString();
    // Tests for null, not empty: the default argument leaves the field out, while u""_qs would
    // send an empty reason.
    if (!reason.isNull())
        body["reason"] = reason.toStdString();
    // Copied as a JSON value from the caller's copy, so an old copy sends its old version and can
    // be used to provoke a conflict.
    body["version"] = request["version"];
    return server.api("PATCH", u"/requests/"_qs + textOf(request["id"]) + u"/stage"_qs, token, body,
                      ServerHarness::newUuid());
}

inline JsonReply authorize(ServerHarness &server, const QString &token, const Json &request, const QString &decision,
                           const QString &notes = {})
{
    Json body = Json::object();
    body["decision"] = decision.toStdString();
    if (!notes.isNull())
        body["notes"] = notes.toStdString();
    body["version"] = request["version"];
    return server.api("POST", u"/requests/"_qs + textOf(request["id"]) + u"/authorization"_qs, token, body,
                      ServerHarness::newUuid());
}

} // namespace testing_support
