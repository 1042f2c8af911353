/*
 * Answers `get` from the memory copy and passes the other operations on to the live repository.
 */
#include "core/api/cached_reads.h"

#include "core/domain/errors.h"

CachedReads::CachedReads(Repository &live, MemoryCopy memoryCopy)
    : m_live(live), m_memoryCopy(std::move(memoryCopy))
{
}

QCoro::Task<Json> CachedReads::get(QString path)
{
    std::optional<Json> copy = m_memoryCopy(path);
    // Thrown inside a coroutine, so the miss reaches the caller when the task is awaited.
    if (!copy)
        throw CacheMiss(path);
    co_return std::move(*copy);
}

QCoro::Task<Json> CachedReads::write(QString method, QString path, Json body)
{
    // Not a coroutine: the live repository's own task is handed back unchanged, as in the methods
    // below.
    return m_live.write(std::move(method), std::move(path), std::move(body));
}

QCoro::Task<QByteArray> CachedReads::bytes(QString path)
{
    return m_live.bytes(std::move(path));
}

QCoro::Task<QList<PendingWrite>> CachedReads::pending()
{
    return m_live.pending();
}

QCoro::Task<Json> CachedReads::retry(PendingWrite write)
{
    return m_live.retry(std::move(write));
}

QCoro::Task<QString> CachedReads::cancel(PendingWrite write)
{
    return m_live.cancel(std::move(write));
}
