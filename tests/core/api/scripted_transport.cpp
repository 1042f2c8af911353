/*
 * Each request is recorded, shown to onRequest, held at the gate if there is one, and only then
 * matched with a reply: a queued one first, else the standing one. An ApiFailure is thrown and a
 * Json returned. Byte and public requests are only recorded and get fixed answers, past gate and
 * script.
 */
#include "scripted_transport.h"

#include <QCoroFuture>
#include <stdexcept>

void ScriptedTransport::reply(const QString &method, const QString &path, Reply reply)
{
    m_queued[slot(method, path)].append(std::move(reply));
}

void ScriptedTransport::always(const QString &method, const QString &path, Reply reply)
{
    m_always.insert(slot(method, path), std::move(reply));
}

void ScriptedTransport::hold()
{
    // A second hold() keeps the gate on which requests may already wait.
    if (m_gate)
        return;
    m_gate = std::make_unique<QPromise<void>>();
    m_gate->start();
}

void ScriptedTransport::release()
{
    if (!m_gate)
        return;
    // Finish before the reset, since destroying an unfinished QPromise cancels its future.
    m_gate->finish();
    m_gate.reset();
}

int ScriptedTransport::count(const QString &method, const QString &path) const
{
    return int(std::count_if(calls.cbegin(), calls.cend(), [&](const Call &call) {
        return call.method.toUpper() == method.toUpper() && call.path == path;
    }));
}

QCoro::Task<Json> ScriptedTransport::request(QString method, QString path, std::optional<Json> body,
                                             QString idempotencyKey, std::optional<QString> expectedUser)
{
    const Call call{method, path, body, idempotencyKey, expectedUser};
    calls.append(call);
    if (onRequest)
        onRequest(call);
    if (m_gate) {
        const QFuture<void> gate = m_gate->future();
        co_await gate;
    }
    // The reply is chosen after the wait, so one scripted while requests are held still counts.
    const QString key = slot(method, path);
    Reply answer = Json();
    if (!m_queued.value(key).isEmpty())
        answer = m_queued[key].takeFirst();
    else if (m_always.contains(key))
        answer = m_always.value(key);
    else
        throw std::logic_error("unscripted request " + key.toStdString());
    if (const auto *failure = std::get_if<ApiFailure>(&answer))
        throw *failure;
    co_return std::get<Json>(answer);
}

QCoro::Task<QByteArray> ScriptedTransport::requestBytes(QString path)
{
    calls.append(Call{QStringLiteral("BYTES"), path, std::nullopt, {}, std::nullopt});
    co_return QByteArray("%PDF-1.4 scripted");
}

QCoro::Task<Json> ScriptedTransport::requestPublic(QString method, QString path, Json body)
{
    calls.append(Call{QStringLiteral("PUBLIC ") + method, path, body, {}, std::nullopt});
    co_return Json::object();
}
