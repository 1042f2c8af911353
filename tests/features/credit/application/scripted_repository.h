#pragma once

#include "core/api/repository.h"

#include <QList>
#include <QMap>
#include <QPromise>
#include <QStringList>

#include <memory>

// A repository that plays a script, for controllers and commands. Reads answer
// from a queue per path (the last answer repeats), or fail as scripted; a
// held read waits until released. Writes are recorded and answer from a
// queue per "METHOD path". Its cache-only form answers from its own script
// and misses with CacheMiss.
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

    // Answers of the next reads of `path`, in order.
    void answer(const QString &path, const Json &answer) { m_answers[path].append(answer); }
    // Every later read of `path` fails with ApiFailure(message, status).
    void fail(const QString &path, const QString &message, int status = 0);
    void clearFailures() { m_failures.clear(); }
    // The next read of `path` waits until release(path).
    void hold(const QString &path);
    void release(const QString &path);
    // The answer of the next write of `method` to `path`.
    void answerWrite(const QString &method, const QString &path, const Json &answer);

    QStringList reads() const { return m_reads; }
    QList<Write> writes() const { return m_writes; }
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

    bool m_isCacheOnly;
    QMap<QString, QList<Json>> m_answers;
    QMap<QString, Json> m_lastAnswers; // repeats once its queue is empty
    QMap<QString, Failure> m_failures;
    QMap<QString, QList<std::shared_ptr<QPromise<void>>>> m_holds;   // for reads not started yet
    QMap<QString, QList<std::shared_ptr<QPromise<void>>>> m_waiting; // claimed by a waiting read
    QMap<QString, QList<Json>> m_writeAnswers;
    QStringList m_reads;
    QList<Write> m_writes;
    std::unique_ptr<ScriptedRepository> m_cached;
};
