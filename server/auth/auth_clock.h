#pragma once

#include <QDateTime>

// The time the authentication service reads: token lifetimes, lock-outs,
// link expiry. Injected so tests move time instead of waiting for it.
namespace auth {

class AuthClock
{
public:
    virtual ~AuthClock() = default;
    // UTC.
    virtual QDateTime now() const = 0;

    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    qint64 nowSeconds() const { return now().toSecsSinceEpoch(); }
};

class SystemAuthClock final : public AuthClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

} // namespace auth
