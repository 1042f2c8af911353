/*
 * Awaits a network reply under a single-shot timer that aborts it on expiry; the result is true
 * when the reply ended without the timer firing.
 */
#include "core/api/reply_deadline.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QTimer>

QCoro::Task<bool> finishedBeforeDeadline(QNetworkReply *reply, std::chrono::milliseconds timeout)
{
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    deadline.start(timeout);
    co_await reply;
    deadline.stop();
    co_return !timedOut;
}
