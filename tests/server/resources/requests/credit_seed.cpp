#include "credit_seed.h"

#include "server/storage/database.h"
#include "server/storage/utc_time.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace testing_support {

namespace {

server::DatabaseLocation locationOf(ServerHarness &server)
{
    QFile config(QDir(server.dataFolder()).filePath(u"data/server.json"_qs));
    if (config.open(QIODevice::ReadOnly)) {
        const Json settings = Json::parse(config.readAll().toStdString(), nullptr, false);
        if (settings.is_object() && settings.contains("database") && settings["database"].is_string()
            && !settings["database"].get<std::string>().empty())
            return server::DatabaseLocation::fromPostgresUrl(
                QString::fromStdString(settings["database"].get<std::string>()));
    }
    return server::DatabaseLocation::sqlite(QDir(server.dataFolder()).filePath(u"data/orbalend.db"_qs));
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

CreditSeed::CreditSeed(ServerHarness &server)
    : m_database(std::make_unique<server::Database>(locationOf(server)))
{
}

CreditSeed::~CreditSeed() = default;

QString CreditSeed::product(const QString &organizationId, const ProductSeed &seed)
{
    const QString id = newId();
    const QString now = server::utcNowText();
    const QString code = u"PRD-T-"_qs + id.left(8);
    m_database->write([&](server::Transaction &tx) {
        tx.exec(u"INSERT INTO products (id, organization_id, code, name, status, annual_rate_bps, rate_period, "
                "interest_method, payment_frequency, min_amount_cents, max_amount_cents, min_months, max_months, "
                "term_unit, min_term_days, max_term_days, rate_tiers, created_at, updated_at, version) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"_qs,
                {id, organizationId, code, seed.name, seed.status, seed.annualRateBps, seed.ratePeriod,
                 seed.interestMethod, seed.paymentFrequency, seed.minAmountCents, seed.maxAmountCents, seed.minMonths,
                 seed.maxMonths, seed.termUnit, seed.minTermDays, seed.maxTermDays, seed.rateTiers, now, now});
    });
    return id;
}

QString CreditSeed::client(const QString &organizationId, const QString &name, bool archived)
{
    const QString id = newId();
    const QString now = server::utcNowText();
    const QString code = u"CLI-T-"_qs + QString::number(++m_counter) + u'-' + id.left(6);
    m_database->write([&](server::Transaction &tx) {
        tx.exec(u"INSERT INTO clients (id, organization_id, code, name, registration_date, archived, created_at, "
                "updated_at, version) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"_qs,
                {id, organizationId, code, name, now.left(10), archived, now, now});
    });
    return id;
}

void CreditSeed::riskOverride(const QString &organizationId, const QString &clientId, const QString &decision)
{
    m_database->write([&](server::Transaction &tx) {
        tx.exec(u"INSERT INTO risk_overrides (id, organization_id, client_id, decision, reason, created_at) "
                "VALUES (?, ?, ?, ?, 'Decisão de teste', ?)"_qs,
                {newId(), organizationId, clientId, decision, server::utcNowText()});
    });
}

void CreditSeed::setting(const QString &organizationId, const QString &key, const QString &valueJson)
{
    m_database->write([&](server::Transaction &tx) {
        tx.exec(u"DELETE FROM organization_settings WHERE organization_id = ? AND key = ?"_qs, {organizationId, key});
        tx.exec(u"INSERT INTO organization_settings (organization_id, key, value_json, updated_at) "
                "VALUES (?, ?, ?, ?)"_qs,
                {organizationId, key, valueJson, server::utcNowText()});
    });
}

Json CreditSeed::rows(const QString &sql, const std::vector<QVariant> &params)
{
    return m_database->read([&](server::Transaction &tx) {
        Json list = Json::array();
        for (const server::SqlRow &row : tx.all(sql, params)) {
            Json object = Json::object();
            for (int column = 0; column < row.count(); ++column) {
                const QVariant value = row.value(column);
                const std::string key = row.columnName(column).toLower().toStdString();
                if (value.isNull())
                    object[key] = nullptr;
                else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
                    object[key] = value.toLongLong();
                else
                    object[key] = value.toString().toStdString();
            }
            list.push_back(object);
        }
        return list;
    });
}

QString CreditSeed::membershipId(const QString &organizationId, const QString &userId)
{
    const Json found = rows(u"SELECT id FROM memberships WHERE organization_id = ? AND user_id = ?"_qs,
                            {organizationId, userId});
    return found.empty() ? QString() : QString::fromStdString(found[0]["id"].get<std::string>());
}

} // namespace testing_support
