#pragma once

#include "core/api/pending_write.h"
#include "core/domain/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

// The data access every screen and command receives: backend records are read
// and written only through it. Every operation fails by throwing (ApiFailure
// for what the server or a local check refused, StateError for the local
// store, CacheMiss for a cache-only read without a copy).
//
// Parameters are taken by value: the operations are coroutines and a reference
// could outlive its argument across a suspension.
class Repository
{
public:
    virtual ~Repository() = default;

    // The decoded JSON answer of a GET of `path` (query string included). A
    // list wrapped as {"data": [...]} comes back as the bare list.
    virtual QCoro::Task<Json> get(QString path) = 0;

    // A change on the backend (POST, PUT, PATCH, DELETE), stored on the device
    // before it is sent; `body` is a JSON object, empty when nothing is sent.
    virtual QCoro::Task<Json> write(QString method, QString path, Json body) = 0;

    // The bytes of a document or file.
    virtual QCoro::Task<QByteArray> bytes(QString path) = 0;

    // The signed-in user's unconfirmed writes (zero or one).
    virtual QCoro::Task<QList<PendingWrite>> pending() = 0;

    // Resends a listed write with its own key, or returns its recorded result.
    virtual QCoro::Task<Json> retry(PendingWrite write) = 0;

    // "confirmed" (it had already been executed) or "cancelled".
    virtual QCoro::Task<QString> cancel(PendingWrite write) = 0;

    // The same repository in cache-only mode: its reads answer from this run's
    // memory copies or fail with CacheMiss, never touching the network. A screen
    // hands it to its ordinary loading code to fill itself at once with the last
    // data of this run. Owned by this repository.
    virtual Repository &cacheOnly() = 0;
};
