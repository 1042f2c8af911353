#include "features/credit/application/portfolio_controller.h"

#include "core/api/repository.h"
#include "features/credit/application/answer_shapes.h"

PortfolioController::PortfolioController(Repository &repository, QObject *parent)
    : ResourceController(repository, parent)
{
}

QCoro::Task<bool> PortfolioController::load()
{
    return run([this](Repository &repository) { return fetch(&repository); });
}

// Touches nothing of the controller until the apply step, which runs only for
// the current load of a live controller.
QCoro::Task<ResourceController::Apply> PortfolioController::fetch(Repository *repository)
{
    const Json answer = co_await repository->get(QStringLiteral("/loans?limit=100&offset=0"));
    QList<PortfolioLoan> rows;
    for (const Json &loan : requireObjectList(answer))
        rows << PortfolioLoan::fromJson(loan);
    co_return Apply([this, rows = std::move(rows)] { m_rows = rows; });
}
