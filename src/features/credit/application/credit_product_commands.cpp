/*
 * Turns actions on the product catalogue into repository requests and converts the answers.
 * Changes to an existing product take their path from productPath, which checks the id first,
 * while both reads use one fixed page of up to 100 records. setActive sends the version the
 * product holds, and refresh brings in the server's current fields, so a caller can refresh and
 * send again.
 */
#include "features/credit/application/credit_product_commands.h"

#include "core/api/record_ids.h"
#include "core/api/repository.h"
#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "features/credit/application/answer_shapes.h"

namespace {

const QString kProductsPage = QStringLiteral("/products?limit=100&offset=0");
const QString kProductNotFound = QStringLiteral("Produto de crédito não encontrado.");

} // namespace

QString CreditProductCommands::productPath(const CreditProduct &product) const
{
    // Never a path from an id that is no UUID.
    const QString id = product.id();
    requireRecordId(id, kProductNotFound);
    return QStringLiteral("/products/") + id;
}

QCoro::Task<CreditProduct> CreditProductCommands::refresh(CreditProduct product)
{
    const Json answer = co_await m_repository.get(kProductsPage);
    const QString id = product.id();
    for (const Json &record : requireObjectList(answer)) {
        if (readText(record, "id") != id)
            continue;
        // Copied key by key instead of replacing the object: held {a:1, b:2} merged with a record
        // {a:3} becomes {a:3, b:2}.
        for (auto it = record.begin(); it != record.end(); ++it)
            product.data()[it.key()] = it.value();
        co_return product;
    }
    throw ApiFailure(kProductNotFound, 404);
}

QCoro::Task<Json> CreditProductCommands::setActive(CreditProduct product, bool active)
{
    const QString path = productPath(product);
    Json body = product.payload();
    // Set after the payload is taken, so these three replace whatever it carries under the same
    // keys.
    body["version"] = product.version();
    body["status"] = active ? "active" : "inactive";
    body["active"] = active;
    co_return co_await m_repository.write(QStringLiteral("PATCH"), path, std::move(body));
}

QCoro::Task<Json> CreditProductCommands::save(std::optional<CreditProduct> product, Json body)
{
    if (!product)
        co_return co_await m_repository.write(QStringLiteral("POST"), QStringLiteral("/products"), std::move(body));
    // The id is checked before the body is moved into a request.
    const QString path = productPath(*product);
    co_return co_await m_repository.write(QStringLiteral("PATCH"), path, std::move(body));
}

QCoro::Task<CreditType> CreditProductCommands::createType(QString code, QString name, QString description)
{
    Json body = Json::object();
    body["code"] = toJson(code);
    body["name"] = toJson(name);
    body["description"] = toJson(description);
    const Json answer = co_await m_repository.write(QStringLiteral("POST"), QStringLiteral("/credit-types"),
                                                    std::move(body));
    co_return CreditType::fromJson(requireObject(answer));
}

QCoro::Task<QList<SimulationProduct>> CreditProductCommands::activeForSimulation()
{
    const Json answer = co_await m_repository.get(kProductsPage);
    QList<SimulationProduct> products;
    for (const Json &record : requireObjectList(answer)) {
        SimulationProduct product = SimulationProduct::fromJson(record);
        // The filter works on the page just read, so an active product beyond its 100 records is
        // not offered.
        if (product.active)
            products.append(std::move(product));
    }
    co_return products;
}
