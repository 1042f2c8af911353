#pragma once

#include "core/domain/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The record of every keyed write (table "operations"), one per (user, key):
// what makes a write run at most once and lets the client ask later what
// became of it. States: "pending" while it runs, "confirmed" (2xx) or
// "failed" (definitive 4xx) with the status and answer, "cancelled" for a
// tombstone that keeps a later arrival from running.
namespace server {

class Transaction;

enum class OperationState { Pending, Confirmed, Failed, Cancelled };

QString operationStateText(OperationState state);

struct OperationRecord
{
    QString fingerprint;
    OperationState state = OperationState::Pending;
    int httpStatus = 0;
    Json answer;          // the stored answer body (null when none)
    QDateTime createdAt;
};

// A pending record older than this never got its outcome (the process
// stopped mid-write): it is forgotten, so the key can run again.
inline constexpr qint64 kStalePendingSeconds = 120;

// What to do with a keyed write that finds `existing` under its key.
enum class KeyedWriteDecision { Execute, Replay, StillRunning, OtherRequest, Cancelled };
KeyedWriteDecision decideKeyedWrite(const std::optional<OperationRecord> &existing, const QString &fingerprint);

// Whether a pending record created at `createdAt` is stale at `now`.
bool isStalePending(const OperationRecord &record, const QDateTime &now);

// A key the client may use: 1 to 200 printable ASCII characters.
bool isValidIdempotencyKey(const std::string &key);

class OperationStore
{
public:
    // The record, after forgetting it when it is a stale pending one.
    static std::optional<OperationRecord> find(Transaction &tx, const QString &userId, const QString &key);
    // Records the key as pending unless a record holds it already (then
    // answers false and changes nothing). On PostgreSQL this waits for a
    // transaction that holds the key uncommitted to end.
    static bool claim(Transaction &tx, const QString &userId, const QString &key, const QString &fingerprint);
    // Throws UniqueViolation when another request recorded the key first.
    static void insertPending(Transaction &tx, const QString &userId, const QString &key, const QString &fingerprint);
    static void recordOutcome(Transaction &tx, const QString &userId, const QString &key, OperationState state,
                              int httpStatus, const Json &answer);
    // The same with the answer as JSON text already made (an answer's body,
    // stored as the client gets it, rather than parsed and made again).
    static void recordOutcomeText(Transaction &tx, const QString &userId, const QString &key, OperationState state,
                                  int httpStatus, const std::string &answerJson);
    // The record of a key nobody holds, written once with its outcome (for a
    // database whose writes run one at a time, so that no other request can
    // take the key between find() and this). Throws UniqueViolation when
    // one did all the same.
    static void insertOutcomeText(Transaction &tx, const QString &userId, const QString &key,
                                  const QString &fingerprint, OperationState state, int httpStatus,
                                  const std::string &answerJson);
    static void remove(Transaction &tx, const QString &userId, const QString &key);
    // Stores or turns the record into a cancelled tombstone.
    static void markCancelled(Transaction &tx, const QString &userId, const QString &key, bool exists);
    // Forgets every stale pending record (at start).
    static int removeStalePending(Transaction &tx);
};

} // namespace server
