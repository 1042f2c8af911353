#pragma once

#include "core/api/repository.h"

#include <functional>
#include <optional>

// The cache-only form of a repository: every read answers from the memory
// copy of this run (for the signed-in user and the current cache generation)
// or fails with CacheMiss; it never touches the network, the stored copies or
// the activity counters. Everything else goes to the live repository as usual.
class CachedReads final : public Repository
{
public:
    using MemoryCopy = std::function<std::optional<Json>(const QString &path)>;

    // `live` is not owned and must outlive this object.
    CachedReads(Repository &live, MemoryCopy memoryCopy);

    QCoro::Task<Json> get(QString path) override;
    QCoro::Task<Json> write(QString method, QString path, Json body) override;
    QCoro::Task<QByteArray> bytes(QString path) override;
    QCoro::Task<QList<PendingWrite>> pending() override;
    QCoro::Task<Json> retry(PendingWrite write) override;
    QCoro::Task<QString> cancel(PendingWrite write) override;
    Repository &cacheOnly() override { return *this; }

private:
    Repository &m_live;
    MemoryCopy m_memoryCopy;
};
