#pragma once

#include "core/domain/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

// The REST protocol as the repository sees it. HttpTransport speaks it over
// HTTPS; tests replace it with a scripted one to reach answers a real server
// cannot easily be made to give.
class ApiTransport
{
public:
    virtual ~ApiTransport() = default;

    // An authorised JSON request. Writes (any method but GET and HEAD) need an
    // idempotency key that the caller has already stored durably; the same
    // key goes with every resend. `expectedUser` defaults to whoever is signed
    // in now; the answer is dropped when another user is signed in by then.
    virtual QCoro::Task<Json> request(QString method, QString path, std::optional<Json> body = std::nullopt,
                                      QString idempotencyKey = {},
                                      std::optional<QString> expectedUser = std::nullopt) = 0;

    // The bytes of a document, with the bearer token only.
    virtual QCoro::Task<QByteArray> requestBytes(QString path) = 0;

    // An unauthenticated POST (first registration, activation of an invited
    // member); the answer must be an object.
    virtual QCoro::Task<Json> requestPublic(QString method, QString path, Json body) = 0;

    // Ends the client; requests in flight fail as if the server were gone.
    virtual void close() = 0;
};
