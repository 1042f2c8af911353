#pragma once

#include "core/api/api_transport.h"
#include "core/domain/errors.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QPromise>

#include <functional>
#include <memory>
#include <variant>

// A transport that answers each request with the next reply scripted for its
// method and path, and records every call. It reaches the answers that a
// real server cannot easily be made to give (a lost answer after a 200, an
// operations record in any state). An unscripted request fails the test with
// a std::logic_error.
class ScriptedTransport : public ApiTransport
{
public:
    struct Call
    {
        QString method;
        QString path;
        std::optional<Json> body;
        QString idempotencyKey;
        std::optional<QString> expectedUser;
    };
    using Reply = std::variant<Json, ApiFailure>;

    // Queues a reply for the next request of that method (any case) and path.
    void reply(const QString &method, const QString &path, Reply reply);
    // A reply for every such request that finds nothing queued.
    void always(const QString &method, const QString &path, Reply reply);

    // Requests wait from now until release().
    void hold();
    void release();

    // Called for each request as it arrives, before it is answered.
    std::function<void(const Call &)> onRequest;

    QList<Call> calls;
    int count(const QString &method, const QString &path) const;
    bool closed = false;

    QCoro::Task<Json> request(QString method, QString path, std::optional<Json> body = std::nullopt,
                              QString idempotencyKey = {},
                              std::optional<QString> expectedUser = std::nullopt) override;
    QCoro::Task<QByteArray> requestBytes(QString path) override;
    QCoro::Task<Json> requestPublic(QString method, QString path, Json body) override;
    void close() override { closed = true; }

private:
    static QString slot(const QString &method, const QString &path) { return method.toUpper() + u' ' + path; }

    QMap<QString, QList<Reply>> m_queued;
    QMap<QString, Reply> m_always;
    std::unique_ptr<QPromise<void>> m_gate;
};
