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
    lender.productId = openLendingPolicy(server, *lender.seed, organizationId, lender.token());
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

// The values of `key` in the rows of a list answer, whole numbers as text.
inline QStringList column(const JsonReply &reply, const char *key)
{
    QStringList values;
    if (reply.body.is_object() && reply.body["data"].is_array()) {
        for (const Json &row : reply.body["data"])
            values << (row[key].is_number_integer() ? QString::number(row[key].get<qint64>()) : textAt(row, key));
    }
    return values;
}

inline QString monthText(QDate day)
{
    return day.toString(u"yyyy-MM"_qs);
}

} // namespace testing_support
