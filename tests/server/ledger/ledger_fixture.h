#pragma once

#include "../resources/requests/request_fixture.h"
#include "support/server_database.h"

#include <QDate>
#include <QTimeZone>

// What the ledger tests share: a world whose approval policy lets one
// manager run the whole road, a flat product with late charges and round
// figures, requests walked to "approved", the test clock, and the books read
// straight from the server's database.
namespace testing_support {

struct LedgerWorld
{
    CreditWorld credit;
    QString flatProductId; // 5 % a month, flat, monthly; late: 10 bps a day after 3 days, 50,00 MT penalty
    QString accountId; // "Caixa principal"
};

inline QString textAt(const Json &object, const char *key)
{
    return object.is_object() && object.contains(key) ? textOf(object[key]) : QString();
}

inline qint64 centsAt(const Json &object, const char *key)
{
    return object.is_object() && object.contains(key) && object[key].is_number_integer() ? object[key].get<qint64>()
                                                                                         : -1;
}

// An organisation whose manager runs the whole road alone, with the flat
// product of round figures and late charges, and enough cash in its
// accounts for every loan of the tests; answers the product's id.
inline QString openLendingPolicy(ServerHarness &server, CreditSeed &seed, const QString &organizationId,
                                 const QString &managerToken)
{
    seed.setting(organizationId, u"selfApproval"_qs, u"true"_qs);
    seed.setting(organizationId, u"dualControl"_qs, u"false"_qs);
    ProductSeed flat;
    flat.name = u"Crédito Fixo"_qs;
    flat.interestMethod = u"flat"_qs;
    flat.ratePeriod = u"monthly"_qs;
    flat.annualRateBps = 500;
    flat.minMonths = 3;
    flat.maxMonths = 6;
    const QString productId = seed.product(managerToken, flat);
    onServerDatabase(server, [&](server::Transaction &tx) {
        tx.exec(u"UPDATE products SET late_interest_enabled = TRUE, late_interest_daily_bps = 10, "
                "late_tolerance_days = 3, late_penalty_cents = 5000 WHERE id = ?"_qs,
                {productId});
        tx.exec(u"UPDATE accounts SET balance_cents = balance_cents + 1000000000, "
                "opening_balance_cents = opening_balance_cents + 1000000000 WHERE organization_id = ?"_qs,
                {organizationId});
    });
    return productId;
}

inline LedgerWorld openLedgerWorld(ServerHarness &server)
{
    LedgerWorld world {openCreditWorld(server), {}, {}};
    CreditSeed &seed = *world.credit.seed;
    world.flatProductId
        = openLendingPolicy(server, seed, world.credit.organizationId, world.credit.token(u"manager"_qs));
    // A second manager (the analyst, promoted; signed in again so the new
    // session reads the new role) for what needs two managers.
    onServerDatabase(server, [&](server::Transaction &tx) {
        tx.exec(u"UPDATE memberships SET role = 'manager' WHERE organization_id = ? AND user_id = ?"_qs,
                {world.credit.organizationId, world.credit.members.at(u"analyst"_qs).userId});
    });
    world.credit.members[u"analyst"_qs].token = server.signInAs(u"analyst"_qs);
    const Json accounts = seed.rows(u"SELECT id FROM accounts WHERE organization_id = ? AND code = 'CX-SED'"_qs,
                                    {world.credit.organizationId});
    world.accountId = textAt(accounts[0], "id");
    return world;
}

// One world per backend for a test class, opened on first use.
class LedgerWorlds
{
public:
    LedgerWorld &of(ServerHarness &server)
    {
        auto found = m_worlds.find(server.backend());
        if (found == m_worlds.end())
            found = m_worlds.emplace(server.backend(), openLedgerWorld(server)).first;
        return found->second;
    }
    std::map<ServerBackend, LedgerWorld> &all() { return m_worlds; }

private:
    std::map<ServerBackend, LedgerWorld> m_worlds;
};

// A request of `amountCents` over `months` walked to "approved".
inline Json approvedRequest(ServerHarness &server, const LedgerWorld &world, qint64 amountCents, qint64 months = 3,
                            const QString &productId = {})
{
    const CreditWorld &w = world.credit;
    JsonReply reply = createRequest(
        server, w.token(u"operator"_qs),
        requestBody(w.clientId, productId.isEmpty() ? world.flatProductId : productId, amountCents, months));
    if (reply.status != 201) {
        qWarning("request refused: %d %s", reply.status, reply.raw.constData());
        return Json::object();
    }
    for (const QString &stage : QStringList{u"analysis"_qs, u"committee"_qs, u"approved"_qs}) {
        reply = moveStage(server, w.token(u"manager"_qs), reply.body, stage);
        if (reply.status != 200)
            qWarning("stage %s refused: %d %s", qPrintable(stage), reply.status, reply.raw.constData());
    }
    return reply.body;
}

inline JsonReply disburse(ServerHarness &server, const QString &token, const Json &request, const QString &accountId,
                          const QString &key = ServerHarness::newUuid())
{
    Json body = Json::object();
    body["accountId"] = accountId.toStdString();
    return server.api("POST", u"/requests/"_qs + textAt(request, "id") + u"/disburse"_qs, token, body, key);
}

inline JsonReply pay(ServerHarness &server, const QString &token, const QString &loanId, const QString &accountId,
                     qint64 amountCents, const QString &key = ServerHarness::newUuid())
{
    Json body = Json::object();
    body["loanId"] = loanId.toStdString();
    body["accountId"] = accountId.toStdString();
    body["amountCents"] = amountCents;
    body["method"] = "mpesa";
    body["externalReference"] = "MP-123";
    return server.api("POST", u"/payments"_qs, token, body, key);
}

inline JsonReply withReason(ServerHarness &server, const QString &token, const QString &path, const QString &reason,
                            Json body = Json::object())
{
    body["reason"] = reason.toStdString();
    return server.api("POST", path, token, body, ServerHarness::newUuid());
}

inline Json loanOf(ServerHarness &server, const QString &token, const QString &loanId)
{
    return server.api("GET", u"/loans/"_qs + loanId + u"/360"_qs, token).body["loan"];
}

inline Json installmentsOf(ServerHarness &server, const QString &token, const QString &loanId)
{
    return server.api("GET", u"/loans/"_qs + loanId + u"/installments"_qs, token).body["data"];
}

// Moves the server's clock `days` ahead of the real one (0: back to real time).
inline void shiftClock(ServerHarness &server, qint64 days)
{
    Json body = Json::object();
    body["shiftDays"] = days;
    const JsonReply reply = server.request("POST", u"/_test/clock"_qs, body);
    QVERIFY2(reply.status == 200, reply.raw.constData());
}

// The organisation's today as the server sees it with a shift of `days`.
inline QDate serverToday(qint64 days = 0)
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Africa/Maputo")).date().addDays(days);
}

// The books of the organisation must hold after any write: every journal
// entry balanced, every account's balance its opening plus its cash entries.
inline void checkBooks(const LedgerWorld &world)
{
    CreditSeed &seed = *world.credit.seed;
    const Json unbalanced = seed.rows(
        u"SELECT e.id FROM journal_entries e JOIN journal_lines l ON l.entry_id = e.id WHERE e.organization_id = ? "
        "GROUP BY e.id HAVING SUM(l.debit_cents) <> SUM(l.credit_cents)"_qs,
        {world.credit.organizationId});
    QCOMPARE(unbalanced.size(), std::size_t(0));
    const Json accounts = seed.rows(
        u"SELECT a.id, CAST(a.balance_cents - a.opening_balance_cents - "
        "COALESCE((SELECT SUM(amount_cents) FROM cash_entries c WHERE c.account_id = a.id), 0) AS BIGINT) AS gap "
        "FROM accounts a WHERE a.organization_id = ?"_qs,
        {world.credit.organizationId});
    for (const Json &account : accounts)
        QCOMPARE(centsAt(account, "gap"), qint64(0));
    // Each payment's allocation rows add up to its amount and its components.
    const Json payments
        = seed.rows(u"SELECT p.id FROM payments p WHERE p.organization_id = ? AND p.amount_cents <> "
                    "(SELECT COALESCE(SUM(amount_cents), 0) FROM payment_allocations a WHERE a.payment_id = p.id)"_qs,
                    {world.credit.organizationId});
    QCOMPARE(payments.size(), std::size_t(0));
    // Installments' paid parts are exactly the confirmed payments' rows.
    const Json drift = seed.rows(
        u"SELECT i.id FROM installments i WHERE i.organization_id = ? AND "
        "i.paid_principal_cents + i.paid_interest_cents + i.paid_late_interest_cents + i.paid_penalty_cents <> "
        "(SELECT COALESCE(SUM(a.amount_cents), 0) FROM payment_allocations a JOIN payments p ON p.id = a.payment_id "
        "WHERE a.installment_id = i.id AND p.status = 'confirmed') AND i.id NOT IN "
        "(SELECT id FROM installments WHERE number = 1 AND settled_on IS NOT NULL AND paid_principal_cents = "
        "principal_cents AND loan_id IN (SELECT id FROM loans WHERE restructured = TRUE))"_qs,
        {world.credit.organizationId});
    QCOMPARE(drift.size(), std::size_t(0));
}

} // namespace testing_support
