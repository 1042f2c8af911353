#pragma once

#include "core/domain/json.h"
#include "support/server_harness.h"

#include <QString>

// What the request tests need around a request: products and clients made
// through their own routes; risk overrides and settings written straight
// into the server's database (no route writes them yet); and reads of what
// the server stored where no route shows it (notifications, stage history,
// audit).
namespace testing_support {

struct ProductSeed
{
    QString name = u"Crédito Negócio"_qs;
    QString status = u"active"_qs;
    qint64 annualRateBps = 3600;
    QString ratePeriod = u"annual"_qs;
    QString interestMethod = u"declining_balance"_qs;
    QString paymentFrequency = u"monthly"_qs;
    QString termUnit = u"months"_qs;
    qint64 minAmountCents = 100000;
    qint64 maxAmountCents = 100000000;
    qint64 minMonths = 3;
    qint64 maxMonths = 24;
    qint64 minTermDays = 0;
    qint64 maxTermDays = 0;
    QString rateTiers = u"[]"_qs;
};

class CreditSeed
{
public:
    explicit CreditSeed(ServerHarness &server) : m_server(server) {}

    // POST "/products" and POST "/clients" with a manager's token; the new
    // record's id ("" when refused).
    QString product(const QString &managerToken, const ProductSeed &seed = {});
    QString client(const QString &managerToken, const QString &name, bool archived = false);
    void riskOverride(const QString &organizationId, const QString &clientId, const QString &decision);
    // Stores a setting as the settings screen would (value as JSON text).
    void setting(const QString &organizationId, const QString &key, const QString &valueJson);

    // Rows of a query of our own, as JSON objects keyed by column.
    Json rows(const QString &sql, const std::vector<QVariant> &params);
    QString membershipId(const QString &organizationId, const QString &userId);

private:
    ServerHarness &m_server;
    int m_counter = 0;
};

} // namespace testing_support
