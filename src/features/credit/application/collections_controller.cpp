/*
 * Builds one list of unpaid installments across loans. load() passes fetch() to the base class's
 * run(); fetch() reads the loans, then each loan's installments, and collects rows in a local
 * list. It touches the controller's own rows only through the closure it returns, so an exception
 * on the way leaves them alone.
 */
#include "features/credit/application/collections_controller.h"

#include "core/api/repository.h"
#include "core/domain/json_reading.h"
#include "features/credit/application/answer_shapes.h"

#include <algorithm>

namespace {

const Clock &systemClock()
{
    // A function-local static lives until the program ends, so the reference a controller keeps to
    // it stays valid.
    static const SystemClock clock;
    return clock;
}

} // namespace

CollectionsController::CollectionsController(Repository &repository, QObject *parent)
    : CollectionsController(repository, systemClock(), parent)
{
}

CollectionsController::CollectionsController(Repository &repository, const Clock &clock, QObject *parent)
    : ResourceController(repository, parent), m_clock(clock)
{
}

QCoro::Task<bool> CollectionsController::load()
{
    // The time is taken once, before the first read, so all rows of one load are measured against
    // the same moment.
    return run([this](Repository &repository) { return fetch(&repository, m_clock.nowUtc().toLocalTime()); });
}

// Reads the installments one loan at a time: up to a hundred reads would
// otherwise hit the server at once on every refresh of the screen.
QCoro::Task<ResourceController::Apply> CollectionsController::fetch(Repository *repository, QDateTime now)
{
    const Json loansAnswer = co_await repository->get(QStringLiteral("/loans?limit=100&offset=0"));
    const std::vector<Json> loans = requireObjectList(loansAnswer);

    QList<CollectionCase> rows;
    for (const Json &loan : loans) {
        const QString id = readText(loan, "id");
        // Without an id there is no installments path to ask for.
        if (id.isEmpty())
            continue;
        const QString path = QStringLiteral("/loans/") + id + QStringLiteral("/installments");
        const Json answer = co_await repository->get(path);
        for (const Json &installment : requireObjectList(answer)) {
            const qint64 remaining = CollectionCase::remainingOf(installment);
            // Paid installments, with nothing remaining, get no row.
            if (remaining > 0)
                rows << CollectionCase::fromJson(loan, installment, remaining, now);
        }
    }
    // Same-day installments keep the loans' order.
    std::stable_sort(rows.begin(), rows.end(), [](const CollectionCase &left, const CollectionCase &right) {
        return left.dueDate < right.dueDate;
    });
    co_return Apply([this, rows = std::move(rows)] { m_rows = rows; });
}
