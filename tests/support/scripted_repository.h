#pragma once

#include "core/api/repository.h"

#include <QList>
#include <QMap>
#include <QPromise>
#include <QStringList>

#include <memory>
#include <optional>

// A repository that plays a script, for controllers and commands.
//
// Reads answer from a queue per path (the last answer repeats), or fail as
// scripted; the answer is chosen when the read starts, as a server would
// answer it, while a scripted failure is checked when the read ends. A held
// path makes its next read wait until released, so tests can order answers
// and see which reads run at once. Writes and byte reads are recorded and
// answer as scripted (a write answers an empty object by default). The
// cache-only form is a second script whose unscripted reads miss (CacheMiss).
class ScriptedRepository final : public Repository
{
public:
    struct Write
    {
        QString method;
        QString path;
        Json body;
    };

    explicit ScriptedRepository(bool cacheOnly = false) : m_isCacheOnly(cacheOnly) {}

    // The answer of the next read of `path` (after those already queued); it
    // also lifts a failure scripted for the path.
    void answer(const QString &path, const Json &answer);
    // Every later read of `path` fails with ApiFailure(message, status).
    void fail(const QString &path, const QString &message, int status = 0);
    void clearFailures() { m_failures.clear(); }

    // The next read of `path` waits until released.
    void hold(const QString &path);
    // Lets the earliest waiting read of `path` go on; with none waiting, the
    // hold is dropped before a read claims it. True when a read was let go.
    bool release(const QString &path);
    // Lets the latest waiting read of `path` go on, to answer out of order.
    bool releaseNewest(const QString &path);
    // How many reads wait at the moment, and the most that waited at once.
    int waiting() const;
    int mostWaiting() const { return m_mostWaiting; }

    // The answer of the next write of `method` to `path` (an empty object
    // when none is queued).
    void answerWrite(const QString &method, const QString &path, const Json &answer);
    // Every later write of `method` to `path` fails with ApiFailure.
    void failWrite(const QString &method, const QString &path, const QString &message, int status);
    void answerBytes(const QString &path, const QByteArray &bytes) { m_bytes.insert(path, bytes); }

    QStringList reads() const { return m_reads; }
    QList<Write> writes() const { return m_writes; }
    QStringList byteReads() const { return m_byteReads; }

    ScriptedRepository &cached();

    QCoro::Task<Json> get(QString path) override;
    QCoro::Task<Json> write(QString method, QString path, Json body) override;
    QCoro::Task<QByteArray> bytes(QString path) override;
    QCoro::Task<QList<PendingWrite>> pending() override;
    QCoro::Task<Json> retry(PendingWrite write) override;
    QCoro::Task<QString> cancel(PendingWrite write) override;
    Repository &cacheOnly() override { return m_isCacheOnly ? *this : cached(); }

private:
    struct Failure
    {
        QString message;
        int status;
    };
    using Gate = std::shared_ptr<QPromise<void>>;

    bool m_isCacheOnly;
    QMap<QString, QList<Json>> m_answers;
    QMap<QString, Json> m_lastAnswers; // repeats once its queue is empty
    QMap<QString, Failure> m_failures;
    QMap<QString, QList<Gate>> m_holds;   // for reads not started yet
    QMap<QString, QList<Gate>> m_waiting; // claimed by a waiting read
    int m_mostWaiting = 0;
    QMap<QString, QList<Json>> m_writeAnswers;
    QMap<QString, Failure> m_writeFailures;
    QMap<QString, QByteArray> m_bytes;
    QStringList m_reads;
    QList<Write> m_writes;
    QStringList m_byteReads;
    std::unique_ptr<ScriptedRepository> m_cached;
};
