/*
 * Keeps one row per user and idempotency key and decides from it what becomes of a keyed write.
 * find() loads the row and decideKeyedWrite() judges it; a new write is then either claimed as
 * pending and closed by recordOutcome, or stored once with its result by insertOutcomeText. Every
 * store method works inside the caller's transaction, so its changes stand or fall with the
 * caller's other statements. Nothing is held in memory between calls.
 */
#include "server/api/operation_store.h"

#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

namespace server {

namespace {

std::optional<OperationState> stateFromText(const QString &text)
{
    if (text == u"pending") return OperationState::Pending;
    if (text == u"confirmed") return OperationState::Confirmed;
    if (text == u"failed") return OperationState::Failed;
    if (text == u"cancelled") return OperationState::Cancelled;
    return std::nullopt;
}

} // namespace

QString operationStateText(OperationState state)
{
    switch (state) {
    case OperationState::Pending: return u"pending"_qs;
    case OperationState::Confirmed: return u"confirmed"_qs;
    case OperationState::Failed: return u"failed"_qs;
    case OperationState::Cancelled: return u"cancelled"_qs;
    }
    return u"pending"_qs;
}

KeyedWriteDecision decideKeyedWrite(const std::optional<OperationRecord> &existing, const QString &fingerprint)
{
    if (!existing)
        return KeyedWriteDecision::Execute;
    // A tombstone knows no request: it refuses whatever arrives under its key.
    if (existing->state == OperationState::Cancelled)
        return KeyedWriteDecision::Cancelled;
    // Compared before the state, so a key reused for a different request is refused whether the
    // first one is running or finished.
    if (existing->fingerprint != fingerprint)
        return KeyedWriteDecision::OtherRequest;
    if (existing->state == OperationState::Pending)
        return KeyedWriteDecision::StillRunning;
    // Only confirmed and failed records get this far; a stored failure is replayed just as a
    // success is, not tried again.
    return KeyedWriteDecision::Replay;
}

// The limit itself is not stale: 120 seconds still counts as running, 121 does not. A record whose
// time cannot be read is never stale by this test.
bool isStalePending(const OperationRecord &record, const QDateTime &now)
{
    return record.state == OperationState::Pending && record.createdAt.isValid()
        && record.createdAt.secsTo(now) > kStalePendingSeconds;
}

bool isValidIdempotencyKey(const std::string &key)
{
    if (key.empty() || key.size() > 200)
        return false;
    for (const char c : key) {
        // Leaves out the blank, control characters and DEL. Bytes from 0x80 up fail too, on the
        // first test where char is signed and on the second where it is not.
        if (c < 0x21 || c > 0x7e)
            return false;
    }
    return true;
}

std::optional<OperationRecord> OperationStore::find(Transaction &tx, const QString &userId, const QString &key)
{
    const std::optional<SqlRow> row = tx.one(
        u"SELECT fingerprint, state, http_status, answer, created_at FROM operations "
        "WHERE user_id = ? AND idempotency_key = ?"_qs,
        {userId, key});
    if (!row)
        return std::nullopt;
    OperationRecord record;
    record.fingerprint = row->text(0);
    // An unknown state is read as pending, so its stored answer is not replayed as a finished
    // result.
    record.state = stateFromText(row->text(1)).value_or(OperationState::Pending);
    record.httpStatus = int(row->whole(2));
    if (!row->isNull(3)) {
        // Parsed without exceptions: a damaged answer becomes null and the rest of the record can
        // still be used.
        Json parsed = Json::parse(row->utf8(3), nullptr, false);
        record.answer = parsed.is_discarded() ? Json() : std::move(parsed);
    }
    record.createdAt = parseUtcText(row->text(4));
    if (isStalePending(record, QDateTime::currentDateTimeUtc())) {
        // The state is tested again in the statement, so a row that got its outcome after the read
        // is not deleted.
        tx.exec(u"DELETE FROM operations WHERE user_id = ? AND idempotency_key = ? AND state = 'pending'"_qs,
                {userId, key});
        return std::nullopt;
    }
    return record;
}

// A key already held makes the insert change no row instead of failing, so a count of 1 means this
// call took the key and the transaction can go on either way.
bool OperationStore::claim(Transaction &tx, const QString &userId, const QString &key, const QString &fingerprint)
{
    const QString now = utcNowText();
    return tx.exec(u"INSERT INTO operations (user_id, idempotency_key, fingerprint, state, created_at, updated_at) "
                   "VALUES (?, ?, ?, 'pending', ?, ?) ON CONFLICT (user_id, idempotency_key) DO NOTHING"_qs,
                   {userId, key, fingerprint, now, now})
        == 1;
}

void OperationStore::insertPending(Transaction &tx, const QString &userId, const QString &key,
                                   const QString &fingerprint)
{
    const QString now = utcNowText();
    tx.exec(u"INSERT INTO operations (user_id, idempotency_key, fingerprint, state, created_at, updated_at) "
            "VALUES (?, ?, ?, 'pending', ?, ?)"_qs,
            {userId, key, fingerprint, now, now});
}

void OperationStore::recordOutcome(Transaction &tx, const QString &userId, const QString &key, OperationState state,
                                   int httpStatus, const Json &answer)
{
    // Bytes that are not valid UTF-8 are replaced here; a strict dump would throw after the write
    // had done its work.
    recordOutcomeText(tx, userId, key, state, httpStatus, answer.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Only updates, so the key must already have its row from claim() or insertPending(); without one
// nothing is recorded. The values follow the order of the two SQL pieces, with the answer between
// them.
void OperationStore::recordOutcomeText(Transaction &tx, const QString &userId, const QString &key,
                                       OperationState state, int httpStatus, const std::string &answerJson)
{
    // Last in the keyed write: it travels with COMMIT, after the statements
    // whose texts (codes) the answer may still hold as tokens, and joins the
    // statement that takes the code where it can.
    tx.execAtCommitWithText(u"UPDATE operations SET state = ?, http_status = ?, answer = "_qs,
                            {operationStateText(state), httpStatus}, QString::fromStdString(answerJson),
                            u", updated_at = ? WHERE user_id = ? AND idempotency_key = ?"_qs,
                            {utcNowText(), userId, key});
}

// Takes the place of a claim followed by recordOutcomeText, so both times are the same instant and
// the row is never seen as pending.
void OperationStore::insertOutcomeText(Transaction &tx, const QString &userId, const QString &key,
                                       const QString &fingerprint, OperationState state, int httpStatus,
                                       const std::string &answerJson)
{
    const QString now = utcNowText();
    tx.exec(u"INSERT INTO operations (user_id, idempotency_key, fingerprint, state, http_status, answer, created_at, "
            "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs,
            {userId, key, fingerprint, operationStateText(state), httpStatus, QString::fromStdString(answerJson), now,
             now});
}

// Removes the row in any state, a tombstone included, after which the key is free to run again.
void OperationStore::remove(Transaction &tx, const QString &userId, const QString &key)
{
    tx.exec(u"DELETE FROM operations WHERE user_id = ? AND idempotency_key = ?"_qs, {userId, key});
}

// `exists` must agree with the table. If it is true with no row, the update changes nothing and no
// tombstone is left; if it is false with a row present, the insert collides with the key.
void OperationStore::markCancelled(Transaction &tx, const QString &userId, const QString &key, bool exists)
{
    const QString now = utcNowText();
    if (exists) {
        // The old fingerprint, status and answer stay in the row, but decideKeyedWrite() tests for
        // cancelled before it looks at them.
        tx.exec(u"UPDATE operations SET state = 'cancelled', updated_at = ? WHERE user_id = ? AND idempotency_key = ?"_qs,
                {now, userId, key});
    } else {
        tx.exec(u"INSERT INTO operations (user_id, idempotency_key, fingerprint, state, created_at, updated_at) "
                "VALUES (?, ?, '', 'cancelled', ?, ?)"_qs,
                {userId, key, now, now});
    }
}

int OperationStore::removeStalePending(Transaction &tx)
{
    // Works as a text comparison because these UTC texts sort in time order. At 12:00:00 it
    // removes pending rows created before 11:58:00.
    const QString limit = utcText(QDateTime::currentDateTimeUtc().addSecs(-kStalePendingSeconds));
    return int(tx.exec(u"DELETE FROM operations WHERE state = 'pending' AND created_at < ?"_qs, {limit}));
}

} // namespace server
