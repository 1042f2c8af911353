#pragma once

#include <QDateTime>
#include <chrono>

// Where "now" comes from. Code that stamps, expires or compares instants
// receives a Clock, so that tests can hold time still or move it on.
class Clock
{
public:
    virtual ~Clock() = default;

    // The current instant, always in UTC.
    virtual QDateTime nowUtc() const = 0;

    // The current day on the device's calendar.
    QDate todayLocal() const { return nowUtc().toLocalTime().date(); }
};

// The computer's clock.
class SystemClock : public Clock
{
public:
    QDateTime nowUtc() const override;
};

// A clock that stands still until told otherwise.
class FixedClock : public Clock
{
public:
    // `now` may be given in any time zone; it is kept as the same instant in UTC.
    explicit FixedClock(const QDateTime &now);

    QDateTime nowUtc() const override { return m_now; }

    void set(const QDateTime &now);
    void advance(std::chrono::milliseconds by);

private:
    QDateTime m_now;
};
