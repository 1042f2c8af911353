#pragma once

#include "server/auth/auth_clock.h"

#include <QTimeZone>
#include <chrono>

// A clock that stands still until a test moves it.
class ManualClock final : public auth::AuthClock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 3, 5), QTime(9, 15), QTimeZone::utc()))
        : m_now(std::move(start))
    {
    }
    QDateTime now() const override { return m_now; }
    void advance(std::chrono::milliseconds by) { m_now = m_now.addMSecs(by.count()); }

private:
    QDateTime m_now;
};
