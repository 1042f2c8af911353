#pragma once

#include "core/application/resource_controller.h"
#include "core/domain/clock.h"
#include "features/credit/domain/collection_case.h"

#include <QList>

// Every open installment of the first 100 loans, earliest due first, for the
// collections screen. The loans' installments are read one loan after the
// other; the screen gets the rows only when every read has succeeded.
class CollectionsController final : public ResourceController
{
    Q_OBJECT

public:
    // Neither is owned; both must outlive the controller. Without a clock the
    // computer's own is used.
    explicit CollectionsController(Repository &repository, QObject *parent = nullptr);
    CollectionsController(Repository &repository, const Clock &clock, QObject *parent = nullptr);

    const QList<CollectionCase> &rows() const { return m_rows; }
    bool isEmpty() const override { return m_rows.isEmpty(); }

    // True when this load's rows were applied; a failure keeps the old rows.
    QCoro::Task<bool> load();

private:
    QCoro::Task<Apply> fetch(Repository *repository, QDateTime now);

    const Clock &m_clock;
    QList<CollectionCase> m_rows;
};
