#pragma once

#include "core/api/api_transport.h"
#include "core/api/cached_reads.h"
#include "core/api/repository.h"
#include "core/api/serial_chain.h"
#include "core/api/stored_read_copies.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class DeviceOperationalStore;

// The repository of the signed-in application. Reads go through the transport
// with a read cache: identical reads in flight share one request, every answer
// is kept in memory for this run and stored on the device, and a read that
// gets no answer (or a transient one) is answered from the stored copy.
// Writes are stored on the device before they are sent, carry their stored
// key as idempotency key, run one after another, and stay stored until the
// server's answer or its operations endpoint settles them; each user has at
// most one unconfirmed write.
class ReliableRepository : public Repository
{
public:
    using KeyMaker = std::function<QString()>;
    using UserSource = std::function<std::optional<QString>()>;

    // `scope` namespaces every stored key of this backend. `transport`, `store`
    // and `clock` are not owned and must outlive the repository.
    ReliableRepository(KeyMaker newKey, QString scope, ApiTransport &transport, DeviceOperationalStore &store,
                       UserSource currentUserId, const Clock &clock);
    // Work still in flight ends with a StateError instead of touching the
    // repository. Close the transport first to end it at once.
    ~ReliableRepository() override;
    ReliableRepository(const ReliableRepository &) = delete;
    ReliableRepository &operator=(const ReliableRepository &) = delete;

    QCoro::Task<Json> get(QString path) override;
    QCoro::Task<Json> write(QString method, QString path, Json body) override;
    QCoro::Task<QByteArray> bytes(QString path) override;
    QCoro::Task<QList<PendingWrite>> pending() override;
    QCoro::Task<Json> retry(PendingWrite write) override;
    QCoro::Task<QString> cancel(PendingWrite write) override;
    Repository &cacheOnly() override { return m_cachedReads; }

    // An unauthenticated onboarding POST; neither stored, queued nor counted.
    QCoro::Task<Json> publicWrite(QString method, QString path, Json body);

    // Moves every read to a new cache generation: all copies read so far in
    // this run become unreachable, and their memory is released.
    void clearReadCache();
    int cacheGeneration() const { return m_generation; }
    // How many read answers are held in memory (a figure for diagnostics).
    qsizetype memoryCopyCount() const { return m_memoryCopies.size(); }
    void close();
    // Removes the stored read copies unused for StoredReadCopies::kKeptDays.
    void pruneStoredCopies() { m_storedCopies.prune(); }

    // From this instant on the backend records the outcome of every write it
    // receives, so "unknown" for a newer write means it never arrived.
    static QDateTime serverRecordsAllWrites();

private:
    static void requireAlive(const std::shared_ptr<bool> &alive);
    QString cacheKey(const QString &path, int generation) const;
    QString pendingKey(const QString &userId) const;
    std::optional<Json> memoryCopy(const QString &path) const;
    std::optional<Json> storedCopy(const QString &key) const;

    QCoro::Task<Json> read(QString path, QString key, int generation);

    QCoro::Task<Json> writeStep(QString method, QString path, Json body);
    QCoro::Task<Json> send(PendingWrite write);
    QCoro::Task<QList<PendingWrite>> settle(QString userId, PendingWrite first);
    QCoro::Task<Json> retryStep(PendingWrite write);
    QCoro::Task<QString> cancelStep(PendingWrite write);
    QCoro::Task<Json> operationRecord(QString key);

    QList<PendingWrite> storedWrites(const QString &userId) const;
    void save(const QString &userId, const QList<PendingWrite> &writes);
    // Drops the stored write with this key and keeps any other.
    void forget(const QString &userId, const QString &key);
    void forgetQuietly(const QString &userId, const QString &key);
    void invalidate(const QString &path);

    KeyMaker m_newKey;
    QString m_scope;
    ApiTransport &m_transport;
    DeviceOperationalStore &m_store;
    UserSource m_currentUserId;
    const Clock &m_clock;
    StoredReadCopies m_storedCopies;
    int m_generation = 0;
    SerialChain m_chain;
    QHash<QString, QFuture<Json>> m_writesInFlight;
    QHash<QString, QFuture<Json>> m_readsInFlight;
    QHash<QString, Json> m_memoryCopies;
    CachedReads m_cachedReads;
    std::shared_ptr<bool> m_alive;
};
