#pragma once

#include "core/application/resource_controller.h"
#include "features/credit/domain/credit_product.h"
#include "features/credit/domain/credit_type.h"

#include <QList>

// Loads the products and the credit types for the products screen. Only the
// latest load is applied; a failed load keeps the lists shown and sets the
// error text; after dispose() nothing changes any more.
class CreditProductsController : public ResourceController
{
    Q_OBJECT

public:
    // `repository` is not owned and must outlive the controller.
    explicit CreditProductsController(Repository &repository, QObject *parent = nullptr);

    const QList<CreditProduct> &products() const { return m_products; }
    const QList<CreditType> &types() const { return m_types; }

    bool isEmpty() const override { return m_products.isEmpty(); }

    // Reads the first 100 products and every credit type together. True when
    // this load's result was applied.
    QCoro::Task<bool> load();

private:
    // Touches nothing of the controller: it may be gone when the reads answer.
    QCoro::Task<Apply> fetch(Repository *repository);

    QList<CreditProduct> m_products;
    QList<CreditType> m_types;
};
