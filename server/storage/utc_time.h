#pragma once

#include <QDateTime>
#include <QString>

// Instants as the database and the answers keep them: ISO 8601 UTC with
// milliseconds and "Z" ("2026-03-05T09:15:00.000Z"), which sort as text.
namespace server {

QString utcText(const QDateTime &instant);
QString utcNowText();
// The server's clock: the current instant, moved by the test shift of this
// thread when one is in force (see ClockShift). Every "now" and "today" of
// the records goes through it.
QDateTime serverNowUtc();

// While alive, serverNowUtc() on this thread reads `days` days later. Only
// a server started for tests installs one (around each route's work), so a
// test can walk a loan through simulated days.
class ClockShift
{
public:
    explicit ClockShift(qint64 days);
    ~ClockShift();
    ClockShift(const ClockShift &) = delete;
    ClockShift &operator=(const ClockShift &) = delete;

private:
    qint64 m_previous;
};
// The instant of such a text; invalid for anything else.
QDateTime parseUtcText(const QString &text);

} // namespace server
