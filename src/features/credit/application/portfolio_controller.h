#pragma once

#include "core/application/resource_controller.h"
#include "features/credit/domain/portfolio_loan.h"

#include <QList>

// The loans of the portfolio screen: the first 100 as the server orders them.
class PortfolioController final : public ResourceController
{
    Q_OBJECT

public:
    // `repository` is not owned and must outlive the controller.
    explicit PortfolioController(Repository &repository, QObject *parent = nullptr);

    const QList<PortfolioLoan> &rows() const { return m_rows; }
    bool isEmpty() const override { return m_rows.isEmpty(); }

    // True when this load's rows were applied; a failure keeps the old rows.
    QCoro::Task<bool> load();

private:
    QCoro::Task<Apply> fetch(Repository *repository);

    QList<PortfolioLoan> m_rows;
};
