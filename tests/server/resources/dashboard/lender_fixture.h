#pragma once

#include "../../ledger/ledger_fixture.h"

#include <memory>

// A freshly registered institution that lends: its manager may run a loan's
// whole road alone, a flat product of round figures with late charges, and
// cash enough in its main account. Everything it holds is what a test put
// there, so its figures can be worked out by hand.
namespace testing_support {

struct Lender
{
    Institution institution;
    std::unique_ptr<CreditSeed> seed;
    QString productId; // 5 % a month, flat, monthly; late: 10 bps a day after 3 days, 50,00 MT penalty
    QString accountId; // "Caixa principal"

    const QString &token() const { return institution.accessToken; }
    const QString &organizationId() const { return institution.organizationId; }
};

inline Lender openLender(ServerHarness &server, const QString &name)
{
    Lender lender;
    lender.institution = server.registerInstitution(name);
    lender.seed = std::make_unique<CreditSeed>(server);
    const QString organizationId = lender.organizationId();
    lender.seed->setting(organizationId, u"selfApproval"_qs, u"true"_qs);
    lender.seed->setting(organizationId, u"dualControl"_qs, u"false"_qs);
    ProductSeed flat;
    flat.name = u"Crédito Fixo"_qs;
    flat.interestMethod = u"flat"_qs;
    flat.ratePeriod = u"monthly"_qs;
    flat.annualRateBps = 500;
    flat.minMonths = 3;
    flat.maxMonths = 6;
    lender.productId = lender.seed->product(lender.token(), flat);
    onServerDatabase(server, [&](server::Transaction &tx) {
        tx.exec(u"UPDATE products SET late_interest_enabled = TRUE, late_interest_daily_bps = 10, "
                "late_tolerance_days = 3, late_penalty_cents = 5000 WHERE id = ?"_qs,
                {lender.productId});
        tx.exec(u"UPDATE accounts SET balance_cents = balance_cents + 1000000000, "
                "opening_balance_cents = opening_balance_cents + 1000000000 WHERE organization_id = ?"_qs,
                {organizationId});
    });
    const Json accounts = lender.seed->rows(
        u"SELECT id FROM accounts WHERE organization_id = ? AND code = 'CX-SED'"_qs, {organizationId});
    lender.accountId = accounts.empty() ? QString() : textAt(accounts[0], "id");
    return lender;
}

// A request of the lender's product walked to "approved" by its manager.
inline Json approvedFor(ServerHarness &server, const Lender &lender, const QString &clientId, qint64 amountCents)
{
    JsonReply reply = createRequest(server, lender.token(), requestBody(clientId, lender.productId, amountCents, 3));
    if (reply.status != 201) {
        qWarning("request refused: %d %s", reply.status, reply.raw.constData());
        return Json::object();
    }
    for (const QString &stage : QStringList {u"analysis"_qs, u"committee"_qs, u"approved"_qs})
        reply = moveStage(server, lender.token(), reply.body, stage);
    return reply.body;
}

// The loan of a disbursed request ("" when refused).
inline QString lend(ServerHarness &server, const Lender &lender, const QString &clientId, qint64 amountCents)
{
    const JsonReply reply
        = disburse(server, lender.token(), approvedFor(server, lender, clientId, amountCents), lender.accountId);
    if (reply.status != 201)
        qWarning("disbursement refused: %d %s", reply.status, reply.raw.constData());
    return textAt(reply.body, "id");
}

} // namespace testing_support
