#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/credit_product.h"
#include "features/credit/domain/credit_type.h"
#include "features/credit/domain/simulation_product.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class Repository;

// The REST commands of the product catalogue. Each returns when the
// repository call completes; writes answer what the repository answers.
// Arguments are taken by value: a coroutine must not hold a reference to
// something its caller may drop while it waits.
class CreditProductCommands
{
public:
    // Not owned; must outlive every call.
    explicit CreditProductCommands(Repository &repository) : m_repository(repository) {}

    // The product with the server's current record merged over its data (keys
    // the server does not send keep their values); the caller stores it back.
    // Fails with "Produto de crédito não encontrado." (404) when it is not
    // among the first 100 products.
    QCoro::Task<CreditProduct> refresh(CreditProduct product);

    // PATCH of the product's payload with its version, "status" and "active".
    // A 409 is the caller's to handle (refresh, then try once more).
    QCoro::Task<Json> setActive(CreditProduct product, bool active);

    // POST of a new product, or PATCH of `product`, with the form's body as it is.
    QCoro::Task<Json> save(std::optional<CreditProduct> product, Json body);

    QCoro::Task<CreditType> createType(QString code, QString name, QString description);

    // The active products, in the server's order, for the simulator.
    QCoro::Task<QList<SimulationProduct>> activeForSimulation();

private:
    QString productPath(const CreditProduct &product) const;

    Repository &m_repository;
};
