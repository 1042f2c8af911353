#pragma once

#include <QCoroTask>
#include <chrono>

class QNetworkReply;

// Waits until the reply finishes, aborting it when `timeout` passes first.
// Answers true when the deadline, not the server, ended the reply. Not owned.
QCoro::Task<bool> finishedBeforeDeadline(QNetworkReply *reply, std::chrono::milliseconds timeout);
