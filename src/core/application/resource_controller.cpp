/*
 * Runs a load against the repository and keeps the flags and the error in step with it. run takes
 * a new number, may first fill an empty controller through showCached, then awaits the live load
 * and applies its result only while isCurrent still holds for that number. A newer run or dispose
 * makes that check fail, so a late result is dropped.
 */
#include "core/application/resource_controller.h"

#include "core/api/live_read_flag.h"
#include "core/api/repository.h"
#include "core/application/failure_message.h"

#include <QPointer>

ResourceController::ResourceController(Repository &repository, QObject *parent)
    : QObject(parent), m_repository(repository)
{
}

void ResourceController::notifyChanged()
{
    if (!m_disposed)
        emit changed();
}

void ResourceController::dispose()
{
    m_disposed = true;
    disconnect(this, &ResourceController::changed, nullptr, nullptr);
}

QCoro::Task<bool> ResourceController::run(Load load)
{
    // The controller may be destroyed while a load is suspended; the guard is tested before
    // members are touched again.
    const QPointer<ResourceController> self = this;
    const int number = ++m_generation;

    if (isEmpty() && liveReadSucceeded()) {
        co_await showCached(load, number);
        if (!self)
            co_return false;
    }

    // Read after the cached pass: a controller it filled counts as refreshing, one still empty as
    // loading.
    m_loading = isEmpty();
    m_refreshing = !m_loading;
    m_error.reset();
    notifyChanged();

    bool applied = false;
    try {
        const Apply apply = co_await load(m_repository);
        if (!self)
            co_return false;
        if (isCurrent(number)) {
            apply();
            applied = true;
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self)
            co_return false;
        if (isCurrent(number))
            m_error = feedbackMessage(failure);
    }

    // An overtaken run leaves the flags to the run that overtook it.
    if (isCurrent(number)) {
        m_loading = false;
        m_refreshing = false;
        notifyChanged();
    }
    co_return applied;
}

QCoro::Task<> ResourceController::showCached(Load load, int number)
{
    const QPointer<ResourceController> self = this;
    try {
        const Apply apply = co_await load(m_repository.cacheOnly());
        if (self && isCurrent(number))
            apply();
    } catch (...) {
        // No copy of this run yet (CacheMiss) or anything else: the live load follows.
    }
}
