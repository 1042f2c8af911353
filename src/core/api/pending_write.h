#pragma once

#include "core/domain/json.h"

#include <QDateTime>
#include <QString>

// One write stored on the device before it is sent, kept until the server's
// answer (or its operations endpoint) settles what became of it. `key` is also
// the request's idempotency key, so every resend names the same operation.
struct PendingWrite
{
    QString key;
    QString userId;
    QString method;   // as the caller gave it
    QString path;     // query string included
    QString createdAt;   // UTC, ISO 8601 with milliseconds and a final "Z"
    Json body = Json::object();   // a deep copy of the caller's body, never changed

    // {"key", "userId", "method", "path", "body", "createdAt"}, in this order.
    Json toJson() const;

    // Reads one stored element. "key", "userId", "method" and "path" must be
    // texts and "body" an object, else FormatError; a missing or null
    // "createdAt" becomes `now`, any other value its text form.
    static PendingWrite fromJson(const Json &record, const QDateTime &now);

    // The text that identical writes share: method, path and the body's JSON.
    QString bodyText() const;

    friend bool operator==(const PendingWrite &, const PendingWrite &) = default;
};

// The instant text of `moment` as stored in `createdAt`.
QString pendingWriteTimestamp(const QDateTime &moment);
