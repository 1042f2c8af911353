/*
 * Stands in for a repository by answering reads and writes from per-path scripts and recording
 * what was asked. A read picks its answer first, then waits if a hold was placed on its path, and
 * looks for a scripted failure last, so a test can change the outcome while the read is suspended.
 * Holds must be placed before the read they are to stop, and each one stops a single read.
 */
#include "support/scripted_repository.h"

#include "core/domain/errors.h"

#include <QCoroFuture>

namespace {

// Method and path together select the script, so "POST /a" and "PUT /a" have separate answers and
// failures.
QString writeKey(const QString &method, const QString &path)
{
    return method + QLatin1Char(' ') + path;
}

const QString kNotFound = QStringLiteral("O registo solicitado não foi encontrado ou já não está disponível.");

} // namespace

void ScriptedRepository::answer(const QString &path, const Json &answer)
{
    m_answers[path].append(answer);
    m_failures.remove(path);
}

// Queued answers stay, but each failing read still uses one up: with A and B queued, one failed
// read followed by clearFailures() makes the next read return B. Call this after answer(), which
// would lift the failure again.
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

// The gate leaves the waiting list here, so waiting() drops at once; the suspended read holds its
// own reference to it.
bool ScriptedRepository::release(const QString &path)
{
    if (!m_waiting[path].isEmpty()) {
        m_waiting[path].takeFirst()->finish();
        return true;
    }
    if (!m_holds[path].isEmpty())
        m_holds[path].takeFirst();
    return false;
}

bool ScriptedRepository::releaseNewest(const QString &path)
{
    if (m_waiting[path].isEmpty())
        return false;
    m_waiting[path].takeLast()->finish();
    return true;
}

int ScriptedRepository::waiting() const
{
    int count = 0;
    for (const QList<Gate> &gates : m_waiting)
        count += int(gates.size());
    return count;
}

void ScriptedRepository::answerWrite(const QString &method, const QString &path, const Json &answer)
{
    m_writeAnswers[writeKey(method, path)].append(answer);
}

void ScriptedRepository::failWrite(const QString &method, const QString &path, const QString &message, int status)
{
    m_writeFailures.insert(writeKey(method, path), {message, status});
}

// Created on first use and kept, so the script a test writes here is the one cacheOnly() hands
// out.
ScriptedRepository &ScriptedRepository::cached()
{
    if (m_isCacheOnly)
        return *this;
    if (!m_cached)
        m_cached = std::make_unique<ScriptedRepository>(true);
    return *m_cached;
}

// A read left waiting when the test ends keeps its own gate and stays
// suspended: nothing wakes it once the script is gone.
QCoro::Task<Json> ScriptedRepository::get(QString path)
{
    m_reads << path;
    // With A and B queued, successive reads give A, B, B: a taken answer stays as the last one
    // until another replaces it.
    if (QList<Json> &queue = m_answers[path]; !queue.isEmpty())
        m_lastAnswers.insert(path, queue.takeFirst());
    // Copied before the wait, so an answer queued while this read is held goes to a later read.
    const std::optional<Json> answer =
        m_lastAnswers.contains(path) ? std::optional<Json>(m_lastAnswers.value(path)) : std::nullopt;
    if (!m_holds[path].isEmpty()) {
        const Gate gate = m_holds[path].takeFirst();
        m_waiting[path].append(gate);
        m_mostWaiting = std::max(m_mostWaiting, waiting());
        const QFuture<void> released = gate->future();
        co_await released;
    }
    // Checked after the wait, so a failure scripted while the read was held still applies to it.
    if (m_failures.contains(path)) {
        const Failure failure = m_failures.value(path);
        throw ApiFailure(failure.message, failure.status);
    }
    if (!answer) {
        if (m_isCacheOnly)
            throw CacheMiss(path);
        throw ApiFailure(kNotFound, 404);
    }
    co_return *answer;
}

QCoro::Task<Json> ScriptedRepository::write(QString method, QString path, Json body)
{
    m_writes.append({method, path, body});
    const QString key = writeKey(method, path);
    // Unlike in get(), a failing write leaves the queued answers untouched, and an answer is not
    // repeated once used.
    if (m_writeFailures.contains(key)) {
        const Failure failure = m_writeFailures.value(key);
        throw ApiFailure(failure.message, failure.status);
    }
    QList<Json> &queue = m_writeAnswers[key];
    const Json answer = queue.isEmpty() ? Json::object() : queue.takeFirst();
    co_return answer;
}

QCoro::Task<QByteArray> ScriptedRepository::bytes(QString path)
{
    m_byteReads << path;
    if (!m_bytes.contains(path))
        throw ApiFailure(kNotFound, 404);
    co_return m_bytes.value(path);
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
