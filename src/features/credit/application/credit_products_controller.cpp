/*
 * Loads two lists for one screen and hands them over in a single step. load gives the base class a
 * fetch, which builds both lists in locals and returns an Apply that stores them, so an answer out
 * of shape leaves the members untouched.
 */
#include "features/credit/application/credit_products_controller.h"

#include "core/api/repository.h"
#include "features/credit/application/answer_shapes.h"

CreditProductsController::CreditProductsController(Repository &repository, QObject *parent)
    : ResourceController(repository, parent)
{
}

QCoro::Task<bool> CreditProductsController::load()
{
    return run([this](Repository &repository) { return fetch(&repository); });
}

QCoro::Task<ResourceController::Apply> CreditProductsController::fetch(Repository *repository)
{
    // Both reads are in flight before either is awaited.
    QCoro::Task<Json> productsRead = repository->get(QStringLiteral("/products?limit=100&offset=0"));
    QCoro::Task<Json> typesRead = repository->get(QStringLiteral("/credit-types"));
    const Json productsAnswer = co_await std::move(productsRead);
    const Json typesAnswer = co_await std::move(typesRead);

    QList<CreditProduct> products;
    for (const Json &record : requireObjectList(productsAnswer))
        products.append(CreditProduct(record));
    QList<CreditType> types;
    for (const Json &record : requireObjectList(typesAnswer))
        types.append(CreditType::fromJson(record));

    // Capturing this does not use it: the pointer is followed only when the Apply runs, and both
    // lists then change together.
    co_return Apply([this, products = std::move(products), types = std::move(types)] {
        m_products = products;
        m_types = types;
    });
}
