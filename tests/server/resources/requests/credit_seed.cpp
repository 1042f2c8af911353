/*
 * Seeds the server for the request tests and reads back what it stored. Products and clients go
 * through HTTP with a manager's token, so they meet the server's own checks, and createdId turns
 * each reply into an id. Overrides, settings and queries skip HTTP and run inside a transaction
 * that onServerDatabase hands to a lambda. A refused HTTP call logs a warning and gives an empty
 * id instead of failing the test, so the trouble shows up later, where that id is used.
 */
#include "credit_seed.h"

#include "support/server_database.h"
#include "server/storage/utc_time.h"

#include <QRandomGenerator>
#include <QUuid>

namespace testing_support {

namespace {

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Accepts just a 201 whose body is an object with a string id. Anything else is logged with the
// raw reply and becomes a null QString, which callers detect with isEmpty().
QString createdId(const JsonReply &reply, const char *what)
{
    if (reply.status != 201 || !reply.body.is_object() || !reply.body["id"].is_string()) {
        qWarning("%s refused: %d %s", what, reply.status, reply.raw.constData());
        return {};
    }
    return QString::fromStdString(reply.body["id"].get<std::string>());
}

} // namespace

QString CreditSeed::product(const QString &managerToken, const ProductSeed &seed)
{
    Json body = Json::object();
    body["name"] = seed.name.toStdString();
    // The counter separates codes made by one CreditSeed, and the six hex digits from a fresh UUID
    // separate those of different CreditSeed objects on the same database. The first code looks
    // like T1-3FA85F.
    body["code"] = QString(u"T"_qs + QString::number(++m_counter) + u'-' + newId().left(6).toUpper()).toStdString();
    body["description"] = "Produto de teste";
    body["annualRateBps"] = seed.annualRateBps;
    // The tiers arrive as JSON text and are parsed here, so malformed text throws before any
    // request is sent. The default "[]" sends an empty array.
    body["rateTiers"] = Json::parse(seed.rateTiers.toStdString());
    body["minAmountCents"] = seed.minAmountCents;
    body["maxAmountCents"] = seed.maxAmountCents;
    body["minMonths"] = seed.minMonths;
    body["maxMonths"] = seed.maxMonths;
    body["termUnit"] = seed.termUnit.toStdString();
    body["minTermDays"] = seed.minTermDays;
    body["maxTermDays"] = seed.maxTermDays;
    body["currency"] = "MZN";
    body["productType"] = "individual";
    body["ratePeriod"] = seed.ratePeriod.toStdString();
    body["interestMethod"] = seed.interestMethod.toStdString();
    body["paymentFrequency"] = seed.paymentFrequency.toStdString();
    body["status"] = seed.status.toStdString();
    body["fees"] = Json::array();
    body["penalties"] = Json::array();
    body["gracePeriodDays"] = 0;
    body["eligibilityRules"] = Json::object();
    body["lateInterestEnabled"] = false;
    body["lateInterestDailyBps"] = 0;
    body["lateToleranceDays"] = 0;
    body["latePenaltyCents"] = 0;
    return createdId(m_server.api("POST", u"/products"_qs, managerToken, body, ServerHarness::newUuid()), "product");
}

QString CreditSeed::client(const QString &managerToken, const QString &name, bool archived)
{
    Json body = Json::object();
    body["clientType"] = "individual";
    body["name"] = name.toStdString();
    body["phone"] = "84 123 4567";
    // The upper bound is exclusive, so the number runs from 10000000 to 99999998 and has eight
    // digits: 1101, the number and B make 13 characters.
    body["document"] =
        QString(u"1101"_qs + QString::number(QRandomGenerator::global()->bounded(10000000, 99999999)) + u'B').toStdString();
    body["documentIssuedAt"] = "2020-05-04";
    body["documentIssuedPlace"] = "Maputo";
    body["activity"] = "Comércio";
    body["location"] = "Bairro Central";
    body["birthDate"] = "1985-11-30";
    body["maritalStatus"] = "Casado";
    body["gender"] = "female";
    body["address"] = "Av. 24 de Julho, 100";
    body["dependents"] = 2;
    const QString id = createdId(m_server.api("POST", u"/clients"_qs, managerToken, body, ServerHarness::newUuid()),
                                 "client");
    // Archiving is a second call that needs the new id. It sends version 1, the version a record
    // has before any change. A refusal is logged and the id is still returned.
    if (archived && !id.isEmpty()) {
        Json archive = Json::object();
        archive["archived"] = true;
        archive["version"] = 1;
        const JsonReply reply = m_server.api("PUT", u"/clients/"_qs + id, managerToken, archive, ServerHarness::newUuid());
        if (reply.status != 200)
            qWarning("archiving refused: %d %s", reply.status, reply.raw.constData());
    }
    return id;
}

void CreditSeed::riskOverride(const QString &organizationId, const QString &clientId, const QString &decision)
{
    onServerDatabase(m_server, [&](server::Transaction &tx) {
        tx.exec(u"INSERT INTO risk_overrides (id, organization_id, client_id, decision, reason, created_at) "
                "VALUES (?, ?, ?, ?, 'Decisão de teste', ?)"_qs,
                {newId(), organizationId, clientId, decision, server::utcNowText()});
    });
}

void CreditSeed::setting(const QString &organizationId, const QString &key, const QString &valueJson)
{
    // The delete comes first so that a key can be set again, as tests do when they restore a
    // policy. The value is stored as given, without parsing, so the caller must pass valid JSON
    // text such as true or 1000.
    onServerDatabase(m_server, [&](server::Transaction &tx) {
        tx.exec(u"DELETE FROM organization_settings WHERE organization_id = ? AND key = ?"_qs, {organizationId, key});
        tx.exec(u"INSERT INTO organization_settings (organization_id, key, value_json, updated_at) "
                "VALUES (?, ?, ?, ?)"_qs,
                {organizationId, key, valueJson, server::utcNowText()});
    });
}

Json CreditSeed::rows(const QString &sql, const std::vector<QVariant> &params)
{
    return onServerDatabase(m_server, [&](server::Transaction &tx) {
        Json list = Json::array();
        for (const server::SqlRow &row : tx.all(sql, params)) {
            Json object = Json::object();
            for (int column = 0; column < row.count(); ++column) {
                // Null becomes JSON null, integers become numbers and everything else becomes
                // text, so expected values must be written with those types. Keys are lowercased,
                // so look them up in lowercase. Two columns with one name would leave the later
                // value, hence the aliases in queries.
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
    // No matching membership gives a null QString.
    return found.empty() ? QString() : QString::fromStdString(found[0]["id"].get<std::string>());
}

} // namespace testing_support
