#pragma once

#include <QtGlobal>
#include <atomic>

// The days a server started for tests runs ahead of the real clock. Tests
// program it through POST "/_test/clock" {"shiftDays": n} (DELETE puts it
// back to 0); every "/v1" route then does its work under a ClockShift of
// that many days (utc_time.h), so "now" and every organisation's "today"
// move together. It exists only with --test-faults.
namespace server {

class TestClock
{
public:
    qint64 shiftDays() const { return m_shiftDays.load(); }
    void setShiftDays(qint64 days) { m_shiftDays.store(days); }

private:
    std::atomic<qint64> m_shiftDays{0};
};

} // namespace server
