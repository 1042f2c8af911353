/*
 * Plays a script in place of a real repository. A read is logged, takes its answer from the path's
 * queue or repeats the last one, waits if a hold is set, and only then looks at the failures.
 * Writes are logged too, but draw on queues of their own and pass by the holds and failures. The
 * remaining operations finish at once with empty results.
 */
#include "scripted_repository.h"

#include "core/domain/errors.h"

#include <QCoroFuture>

void ScriptedRepository::fail(const QString &path, const QString &message, int status)
{
    m_failures.insert(path, {message, status});
}

void ScriptedRepository::hold(const QString &path)
{
    auto gate = std::make_shared<QPromise<void>>();
    gate->start();
    m_holds[path].append(gate);
}

void ScriptedRepository::release(const QString &path)
{
    // The earliest read waiting on this path goes first; with none waiting,
    // the hold is dropped before any read claims it.
    if (!m_waiting[path].isEmpty())
        m_waiting[path].takeFirst()->finish();
    else if (!m_holds[path].isEmpty())
        m_holds[path].takeFirst();
}

void ScriptedRepository::answerWrite(const QString &method, const QString &path, const Json &answer)
{
    m_writeAnswers[method + QLatin1Char(' ') + path].append(answer);
}

ScriptedRepository &ScriptedRepository::cached()
{
    if (!m_cached)
        m_cached = std::make_unique<ScriptedRepository>(true);
    return *m_cached;
}

QCoro::Task<Json> ScriptedRepository::get(QString path)
{
    m_reads << path;
    // The answer is chosen when the read starts, as a server would answer it.
    if (QList<Json> &queue = m_answers[path]; !queue.isEmpty())
        m_lastAnswers.insert(path, queue.takeFirst());
    // The answer is kept from before the wait, so one queued while this read is held goes to a
    // later read.
    const std::optional<Json> answer =
        m_lastAnswers.contains(path) ? std::optional<Json>(m_lastAnswers.value(path)) : std::nullopt;
    if (!m_holds[path].isEmpty()) {
        const std::shared_ptr<QPromise<void>> gate = m_holds[path].takeFirst();
        m_waiting[path].append(gate);
        const QFuture<void> released = gate->future();
        co_await released;
    }
    // Failures are looked up after the wait: a fail() or clearFailures() made during a hold still
    // decides how the read ends. A failure wins over an answer, which has left the queue all the
    // same.
    if (m_failures.contains(path)) {
        const Failure failure = m_failures.value(path);
        throw ApiFailure(failure.message, failure.status);
    }
    if (!answer) {
        if (m_isCacheOnly)
            throw CacheMiss(path);
        throw ApiFailure(QStringLiteral("O registo solicitado não foi encontrado ou já não está disponível."), 404);
    }
    co_return *answer;
}

QCoro::Task<Json> ScriptedRepository::write(QString method, QString path, Json body)
{
    m_writes.append({method, path, body});
    QList<Json> &queue = m_writeAnswers[method + QLatin1Char(' ') + path];
    // With nothing queued a write succeeds with an empty object; unlike a read's, its last answer
    // does not repeat.
    const Json answer = queue.isEmpty() ? Json::object() : queue.takeFirst();
    co_return answer;
}

QCoro::Task<QByteArray> ScriptedRepository::bytes(QString)
{
    co_return QByteArray();
}

QCoro::Task<QList<PendingWrite>> ScriptedRepository::pending()
{
    co_return QList<PendingWrite>{};
}

QCoro::Task<Json> ScriptedRepository::retry(PendingWrite)
{
    co_return Json::object();
}

QCoro::Task<QString> ScriptedRepository::cancel(PendingWrite)
{
    co_return QString();
}
