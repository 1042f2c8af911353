#include "support/scripted_repository.h"

#include "core/domain/errors.h"

#include <QCoroFuture>

namespace {

QString keyOf(const QString &method, const QString &path)
{
    return method + u' ' + path;
}

} // namespace

ScriptedRepository::ScriptedRepository() : ScriptedRepository(false) {}

ScriptedRepository::ScriptedRepository(bool isCacheOnly) : m_isCacheOnly(isCacheOnly) {}

// Calls still waiting stay suspended: each holds its own gate, so nothing
// wakes them once the script is gone.
ScriptedRepository::~ScriptedRepository() = default;

void ScriptedRepository::answer(const QString &path, Json answer, const QString &method)
{
    m_outcomes.insert(keyOf(method, path), Outcome{std::move(answer), {}, 0});
}

void ScriptedRepository::fail(const QString &path, const QString &message, int status, const QString &method)
{
    m_outcomes.insert(keyOf(method, path), Outcome{std::nullopt, message, status});
}

void ScriptedRepository::answerBytes(const QString &path, QByteArray bytes)
{
    m_bytes.insert(path, std::move(bytes));
}

void ScriptedRepository::hold(const QString &path)
{
    ++m_armedHolds[path];
}

bool ScriptedRepository::release(const QString &path)
{
    auto found = m_gates.find(path);
    if (found == m_gates.end() || found->isEmpty())
        return false;
    const std::shared_ptr<QPromise<void>> gate = found->takeFirst();
    gate->finish();
    return true;
}

bool ScriptedRepository::releaseNewest(const QString &path)
{
    auto found = m_gates.find(path);
    if (found == m_gates.end() || found->isEmpty())
        return false;
    const std::shared_ptr<QPromise<void>> gate = found->takeLast();
    gate->finish();
    return true;
}

int ScriptedRepository::waiting() const
{
    int count = 0;
    for (const auto &gates : m_gates)
        count += int(gates.size());
    return count;
}

QStringList ScriptedRepository::reads() const
{
    QStringList paths;
    for (const Call &call : calls) {
        if (call.method == QLatin1String("GET"))
            paths << call.path;
    }
    return paths;
}

QList<ScriptedRepository::Call> ScriptedRepository::writes() const
{
    QList<Call> found;
    for (const Call &call : calls) {
        if (call.method != QLatin1String("GET") && call.method != QLatin1String("BYTES"))
            found << call;
    }
    return found;
}

ScriptedRepository &ScriptedRepository::cached()
{
    if (m_isCacheOnly)
        return *this;
    if (!m_cached)
        m_cached.reset(new ScriptedRepository(true));
    return *m_cached;
}

Repository &ScriptedRepository::cacheOnly()
{
    return cached();
}

ScriptedRepository::Outcome ScriptedRepository::outcomeOf(const QString &method, const QString &path) const
{
    const auto found = m_outcomes.find(keyOf(method, path));
    if (found != m_outcomes.end())
        return *found;
    if (method != QLatin1String("GET"))
        return Outcome{Json::object(), {}, 0};
    return Outcome{std::nullopt, QStringLiteral("O registo solicitado não foi encontrado ou já não está disponível."),
                   404};
}

QCoro::Task<Json> ScriptedRepository::call(QString method, QString path, Json body)
{
    calls << Call{method, path, body};
    const Outcome outcome = outcomeOf(method, path);
    const bool unscriptedCacheRead = m_isCacheOnly && method == QLatin1String("GET")
        && !m_outcomes.contains(keyOf(method, path));

    ++m_running;
    mostAtOnce = std::max(mostAtOnce, m_running);
    if (int &armed = m_armedHolds[path]; armed > 0) {
        --armed;
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        m_gates[path] << gate;
        const QFuture<void> released = gate->future();
        co_await released;
    }
    --m_running;

    if (unscriptedCacheRead)
        throw CacheMiss(path);
    if (!outcome.answer)
        throw ApiFailure(outcome.message, outcome.status);
    co_return *outcome.answer;
}

QCoro::Task<Json> ScriptedRepository::get(QString path)
{
    return call(QStringLiteral("GET"), std::move(path), Json());
}

QCoro::Task<Json> ScriptedRepository::write(QString method, QString path, Json body)
{
    return call(std::move(method), std::move(path), std::move(body));
}

QCoro::Task<QByteArray> ScriptedRepository::bytes(QString path)
{
    calls << Call{QStringLiteral("BYTES"), path, Json()};
    const auto found = m_bytes.find(path);
    if (found == m_bytes.end())
        throw ApiFailure(QStringLiteral("O registo solicitado não foi encontrado ou já não está disponível."), 404);
    co_return *found;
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
    co_return QStringLiteral("cancelled");
}
