/*
 * Gives the system's time in UTC, or a held instant that changes only through set and advance.
 */
#include "core/domain/clock.h"

QDateTime SystemClock::nowUtc() const
{
    return QDateTime::currentDateTimeUtc();
}

FixedClock::FixedClock(const QDateTime &now)
{
    set(now);
}

void FixedClock::set(const QDateTime &now)
{
    m_now = now.toUTC();
}

void FixedClock::advance(std::chrono::milliseconds by)
{
    m_now = m_now.addMSecs(by.count());
}
