/*
 * Carries reads and writes over an unreliable connection. A new write waits for its turn on
 * m_chain, has any leftover in the user's stored list settled first, is stored under a new key,
 * sent, and taken off the list when the answer is final. Reads are shared while in flight and
 * copied to memory and the device store under keys holding user and generation; a successful write
 * raises the generation, which puts older copies out of reach. The Step methods expect the turn to
 * be held already. Code resuming from a co_await tests the shared m_alive flag before touching
 * members.
 */
#include "core/api/reliable_repository.h"

#include "core/api/api_activity.h"
#include "core/api/api_log.h"
#include "core/api/device_operational_store.h"
#include "core/api/live_read_flag.h"
#include "core/api/record_ids.h"
#include "core/domain/clock.h"
#include "core/domain/errors.h"
#include "core/domain/json_reading.h"

#include <QCoroFuture>

namespace {

const QString kSignInAgain = QStringLiteral("Entre novamente.");
const QString kUnconfirmedExists = QStringLiteral(
    "Existe uma operação por confirmar. Abra Pendências e consulte o resultado antes de criar outra.");
const QString kStillProcessing = QStringLiteral(
    "A operação anterior ainda está a ser processada. Aguarde alguns segundos e tente de novo.");
const QString kOtherUsersWrite = QStringLiteral("Esta operação pertence a outro utilizador.");
const QString kStaleWrite = QStringLiteral("A pendência local já não existe e foi removida. Tente novamente.");
const QString kCancelledBefore = QStringLiteral("A operação foi cancelada antes de ser executada.");
const QString kOtherUsersCancel = QStringLiteral("Operação de outro utilizador.");
const QString kUnknownOutcome = QStringLiteral("Resultado desconhecido.");
const QString kInvalidAnswer = QStringLiteral("Resposta inválida. Consulte as pendências antes de repetir.");
const QString kInvalidKey = QStringLiteral("A pendência local tem uma chave inválida.");
const QString kClosed = QStringLiteral("A ligação ao servidor foi fechada.");

// Invalid UTF-8 is replaced instead of making dump() throw, so such a body can still be stored and
// compared.
QString jsonText(const Json &value)
{
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Statuses after which the server may still hold (or later run) the request:
// no answer, token refused, time-out, still processing, rate limit, server error.
bool leavesOutcomeOpen(int status)
{
    // Decides whether a failed write stays in the stored list: after 503 or 401 it does, after 422
    // it is removed.
    return status == 0 || status == 401 || status == 408 || status == 425 || status == 429 || status >= 500;
}

// A read failure that a stored copy may stand in for. A refusal (400, 401,
// 403, 404, 409, 422, ...) is the server's answer and is never papered over.
bool storedCopyMayAnswer(int status)
{
    // Differs from leavesOutcomeOpen() in 401 alone, where the user has to sign in again and a
    // copy would hide that.
    return status == 0 || status == 408 || status == 425 || status == 429 || status >= 500;
}

QString kindOf(const Json &value)
{
    if (value.is_array())
        return QStringLiteral("list");
    return QString::fromLatin1(value.type_name());
}

// createdAt is not compared: fromJson() fills a missing one with the current time, so two readings
// of the same stored write can differ in it.
bool samePendingWrite(const PendingWrite &stored, const PendingWrite &given)
{
    return stored.key == given.key && stored.userId == given.userId && stored.method == given.method
        && stored.path == given.path && stored.bodyText() == given.bodyText();
}

// Text in neither form gives an invalid instant, which keeps settle() from resending the write.
QDateTime parseInstant(const QString &text)
{
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(text, Qt::ISODate);
    return moment;
}

} // namespace

// Suspended steps hold their own pointer to the flag, so they can still read it when the members
// are gone.
ReliableRepository::~ReliableRepository()
{
    *m_alive = false;
}

// A step that resumes after the repository is gone touches none of it.
void ReliableRepository::requireAlive(const std::shared_ptr<bool> &alive)
{
    if (!*alive)
        throw StateError(kClosed);
}

// m_storedCopies is built from the member m_scope, as the parameter has been moved from by then;
// m_scope must therefore stay declared before it.
ReliableRepository::ReliableRepository(KeyMaker newKey, QString scope, ApiTransport &transport,
                                       DeviceOperationalStore &store, UserSource currentUserId, const Clock &clock)
    : m_newKey(std::move(newKey))
    , m_scope(std::move(scope))
    , m_transport(transport)
    , m_store(store)
    , m_currentUserId(std::move(currentUserId))
    , m_clock(clock)
    , m_storedCopies(m_scope, store, clock)
    , m_cachedReads(*this, [this](const QString &path) { return memoryCopy(path); })
    , m_alive(std::make_shared<bool>(true))
{
}

// From this instant on, settle() reads the status "unknown" as proof that a write never arrived.
// For an older write the same status proves nothing, and the write stays stored.
QDateTime ReliableRepository::serverRecordsAllWrites()
{
    return QDateTime(QDate(2026, 11, 12), QTime(7, 30), Qt::UTC);
}

// ---- keys and copies ------------------------------------------------------

QString ReliableRepository::cacheKey(const QString &path, int generation) const
{
    // User and generation are in the key, so a copy is out of reach for another user or a later
    // generation. Base64url turns slashes and query signs into plain key characters: user u1,
    // generation 3 and path "/me" give a key ending in ".cache.u1.3.L21l".
    const QString user = m_currentUserId().value_or(QStringLiteral("anonymous"));
    return QStringLiteral("orbalend.v3.") + m_scope + QStringLiteral(".cache.") + user + u'.'
        + QString::number(generation) + u'.'
        + QString::fromLatin1(path.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

// Holds no generation, because unconfirmed writes must outlast clearReadCache().
QString ReliableRepository::pendingKey(const QString &userId) const
{
    return QStringLiteral("orbalend.") + m_scope + QStringLiteral(".pending.") + userId;
}

std::optional<Json> ReliableRepository::memoryCopy(const QString &path) const
{
    const auto found = m_memoryCopies.constFind(cacheKey(path, m_generation));
    if (found == m_memoryCopies.cend())
        return std::nullopt;
    return *found;
}

std::optional<Json> ReliableRepository::storedCopy(const QString &key) const
{
    try {
        const std::optional<QString> text = m_store.read(key);
        if (!text)
            return std::nullopt;
        // Parses without exceptions: damaged text gives a discarded value and counts as no copy.
        Json value = Json::parse(text->toStdString(), nullptr, false);
        if (value.is_discarded())
            return std::nullopt;
        return value;
    } catch (const std::exception &) {
        return std::nullopt;   // an unreadable copy is as good as none
    }
}

void ReliableRepository::clearReadCache()
{
    // Reads in flight keep the old number, which read() compares before it puts a result in
    // memory.
    ++m_generation;
    m_memoryCopies.clear();   // every key held names an older generation now
}

void ReliableRepository::close()
{
    m_transport.close();
}

// ---- reads ----------------------------------------------------------------

QCoro::Task<Json> ReliableRepository::get(QString path)
{
    // Fixed before the first suspension: a write may raise m_generation meanwhile, and this read
    // must still remove the very entry it made.
    const int generation = m_generation;
    const QString key = cacheKey(path, generation);
    // A second caller waits on the first one's future and gets the same result or exception, with
    // one request sent.
    if (const auto found = m_readsInFlight.constFind(key); found != m_readsInFlight.cend()) {
        const QFuture<Json> shared = *found;
        co_return co_await shared;
    }

    const std::shared_ptr<bool> alive = m_alive;
    QPromise<Json> promise;
    promise.start();
    m_readsInFlight.insert(key, promise.future());
    const ApiActivity::Scope counted(apiActivity(), false);

    Json result;
    // Kept until after the catch, because success and failure alike must clear the entry and
    // finish the promise; a promise left open would hold up the waiting callers.
    std::exception_ptr failure;
    try {
        result = co_await read(path, key, generation);
    } catch (...) {
        failure = std::current_exception();
    }
    // Removed before the promise finishes, so a waiter that reads the same path again on resuming
    // starts a new request.
    if (*alive)
        m_readsInFlight.remove(key);
    if (failure) {
        promise.setException(failure);
        promise.finish();
        std::rethrow_exception(failure);
    }
    promise.addResult(result);
    promise.finish();
    co_return result;
}

QCoro::Task<Json> ReliableRepository::read(QString path, QString key, int generation)
{
    const std::shared_ptr<bool> alive = m_alive;
    Json answer;
    try {
        // Every argument named: defaults would be temporaries made inside the co_await.
        const QString method = QStringLiteral("GET");
        const std::optional<Json> noBody;
        const QString noKey;
        const std::optional<QString> signedInUser;
        answer = co_await m_transport.request(method, path, noBody, noKey, signedInUser);
    } catch (const ApiFailure &failure) {
        requireAlive(alive);
        qCWarning(apiLog).noquote() << QStringLiteral("GET %1 failed: %2 (status %3)")
                                           .arg(path, failure.message(), QString::number(failure.status()));
        if (!storedCopyMayAnswer(failure.status()))
            throw;
        std::optional<Json> stored = storedCopy(key);
        if (!stored)
            throw;
        m_storedCopies.noteUse(key);
        co_return std::move(*stored);
    }

    requireAlive(alive);
    // Unwraps a list envelope: {"data": [1, 2]} becomes [1, 2] and is logged with size 2. An
    // object whose "data" is not a list is returned whole.
    Json result = answer.is_object() && fieldOf(answer, "data").is_array() ? answer.at("data") : std::move(answer);
    QString line = QStringLiteral("GET %1 -> %2").arg(path, kindOf(result));
    if (result.is_array())
        line += QStringLiteral(" (%1)").arg(result.size());
    qCInfo(apiLog).noquote() << line;

    // A copy read under a generation that has moved on is unreachable: keep
    // no memory of it.
    if (generation == m_generation)
        m_memoryCopies.insert(key, result);
    noteLiveReadSucceeded();
    try {
        m_store.write(key, jsonText(result));
        m_storedCopies.noteUse(key);
    } catch (const std::exception &) {
        // A copy that could not be stored only costs the offline fallback.
    }
    co_return result;
}

// ---- writes ---------------------------------------------------------------

QCoro::Task<Json> ReliableRepository::write(QString method, QString path, Json body)
{
    if (!body.is_object())
        throw ArgumentError(QStringLiteral("O corpo de uma escrita tem de ser um objecto JSON."));
    const QString signature = method + u' ' + path + u' ' + jsonText(body);
    // The same button pressed twice while the first write is in flight sends once.
    if (const auto found = m_writesInFlight.constFind(signature); found != m_writesInFlight.cend()) {
        const QFuture<Json> shared = *found;
        co_return co_await shared;
    }

    const std::shared_ptr<bool> alive = m_alive;
    QPromise<Json> promise;
    promise.start();
    m_writesInFlight.insert(signature, promise.future());
    const ApiActivity::Scope counted(apiActivity(), true);

    Json answer;
    std::exception_ptr failure;
    try {
        // The turn lasts to the end of this block, so writes, retries and cancellations run one
        // after another, and each sees the stored list as the one before left it.
        const SerialChain::Turn turn(m_chain);
        co_await turn.previous();
        requireAlive(alive);
        answer = co_await writeStep(method, path, body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (*alive)
        m_writesInFlight.remove(signature);
    if (failure) {
        promise.setException(failure);
        promise.finish();
        std::rethrow_exception(failure);
    }
    promise.addResult(answer);
    promise.finish();
    co_return answer;
}

QCoro::Task<Json> ReliableRepository::writeStep(QString method, QString path, Json body)
{
    const std::optional<QString> user = m_currentUserId();
    if (!user)
        throw ApiFailure(kSignInAgain, 401);

    const std::shared_ptr<bool> alive = m_alive;
    // A leftover decides whether a new write may start. Only the first entry is settled: with two
    // stored writes and the first confirmed, the second still ends this call with
    // kUnconfirmedExists.
    QList<PendingWrite> stored = storedWrites(*user);
    if (!stored.isEmpty()) {
        const PendingWrite first = stored.first();
        // retryStep() and not retry(), because the turn on m_chain is already held and retry()
        // would wait for another one behind it.
        if (first.method == method && first.path == path && first.bodyText() == jsonText(body))
            co_return co_await retryStep(first);   // the same write again: resent with its first key
        stored = co_await settle(*user, first);
        requireAlive(alive);
    }
    if (!stored.isEmpty())
        throw ApiFailure(kUnconfirmedExists, 0);

    // The list is empty at this point, so save() below may replace it with this single write.
    PendingWrite created;
    created.key = m_newKey();
    created.userId = *user;
    created.method = method;
    created.path = path;
    created.createdAt = pendingWriteTimestamp(m_clock.nowUtc());
    created.body = body;
    // Stored before anything is sent: a refusal of the local store ends the write here.
    save(*user, {created});
    co_return co_await send(created);
}

// Sends under the write's own key and user. A success or a final refusal takes the write off the
// list; after status 0 or 503 it is not removed here, and the failure goes on to the caller.
QCoro::Task<Json> ReliableRepository::send(PendingWrite write)
{
    const std::shared_ptr<bool> alive = m_alive;
    Json answer;
    try {
        const std::optional<Json> body = write.body;
        const std::optional<QString> expectedUser = write.userId;
        answer = co_await m_transport.request(write.method, write.path, body, write.key, expectedUser);
    } catch (const ApiFailure &failure) {
        requireAlive(alive);
        if (!leavesOutcomeOpen(failure.status()))
            forgetQuietly(write.userId, write.key);   // refused for good: nothing left to confirm
        throw;
    }
    requireAlive(alive);
    // Quietly, because a local store error must not turn a write the server has carried out into a
    // failure.
    forgetQuietly(write.userId, write.key);
    try {
        invalidate(write.path);
    } catch (const std::exception &) {
        // The write succeeded; a copy that could not be removed is unreachable anyway.
    }
    co_return answer;
}

QCoro::Task<Json> ReliableRepository::operationRecord(QString key)
{
    // A key read back from the device goes into a path only as a UUID.
    requireRecordId(key, kInvalidKey);
    const QString path = QStringLiteral("/operations/") + key;
    // get() takes no turn on m_chain, so it can be awaited while a write holds one.
    Json record = co_await get(path);
    // Status 0 counts as an open outcome, so an answer of the wrong shape does not remove the
    // write.
    if (!record.is_object())
        throw ApiFailure(kInvalidAnswer, 0);
    co_return record;
}

// Finds out what became of the first stored write. The caller tests only whether the returned list
// is empty, so returning `first` alone is enough to say that it is still open.
QCoro::Task<QList<PendingWrite>> ReliableRepository::settle(QString userId, PendingWrite first)
{
    // Outside the try below: a malformed key is no open outcome to keep waiting for.
    requireRecordId(first.key, kInvalidKey);
    const std::shared_ptr<bool> alive = m_alive;
    try {
        const Json record = co_await operationRecord(first.key);
        requireAlive(alive);
        const QString status = readText(record, "status");
        // All three are final, so the write leaves the list whether it ran or not.
        if (status == QLatin1String("confirmed") || status == QLatin1String("cancelled")
            || status == QLatin1String("failed")) {
            forget(userId, first.key);
            co_return storedWrites(userId);
        }
        // Status 425 lets the catch below tell this case from other open outcomes and pass it on,
        // so that the user is asked to wait.
        if (status == QLatin1String("pending"))
            throw ApiFailure(kStillProcessing, 425);
        const QDateTime createdAt = parseInstant(first.createdAt);
        if (status == QLatin1String("unknown") && createdAt.isValid() && createdAt >= serverRecordsAllWrites()) {
            // The backend never received it: send it now, under its own key.
            co_await send(first);
            requireAlive(alive);
            co_return storedWrites(userId);
        }
        co_return QList<PendingWrite>{first};
    } catch (const ApiFailure &failure) {
        requireAlive(alive);
        // The failure may come from the query or from the resend. With 0 or 503 the write stays
        // open; with 404 or a refusal such as 422 control falls to the removal after this block.
        const int status = failure.status();
        if (status == 425)
            throw;
        if (leavesOutcomeOpen(status))
            co_return QList<PendingWrite>{first};
    }
    // The server has no record of the operation or refuses to tell (404, 400,
    // 403): nothing can ever confirm it.
    forget(userId, first.key);
    co_return storedWrites(userId);
}

QCoro::Task<Json> ReliableRepository::retry(PendingWrite write)
{
    const std::shared_ptr<bool> alive = m_alive;
    const ApiActivity::Scope counted(apiActivity(), true);
    // Held until the coroutine ends, so no other queued write comes between the check of the list
    // and the resend.
    const SerialChain::Turn turn(m_chain);
    co_await turn.previous();
    requireAlive(alive);
    co_return co_await retryStep(std::move(write));
}

QCoro::Task<Json> ReliableRepository::retryStep(PendingWrite write)
{
    // Checked after the wait for the turn, during which the signed-in user may have changed.
    if (m_currentUserId() != write.userId)
        throw ApiFailure(kOtherUsersWrite, 403);
    requireRecordId(write.key, kInvalidKey);
    const QList<PendingWrite> stored = storedWrites(write.userId);
    // The caller's copy can be older than the list: a write settled meanwhile is refused instead
    // of sent again.
    const bool listed = std::any_of(stored.cbegin(), stored.cend(),
                                    [&write](const PendingWrite &entry) { return samePendingWrite(entry, write); });
    if (!listed) {
        // A stale listing removes only its own key, never another unconfirmed write.
        forget(write.userId, write.key);
        throw ApiFailure(kStaleWrite, 0);
    }

    const std::shared_ptr<bool> alive = m_alive;
    Json record;
    bool unknownToServer = false;
    try {
        record = co_await operationRecord(write.key);
    } catch (const ApiFailure &failure) {
        // Only a 404 says that the server does not know the operation. Any other failure goes to
        // the caller with the list unchanged.
        if (failure.status() != 404)
            throw;
        unknownToServer = true;
    }
    requireAlive(alive);
    if (unknownToServer) {
        forget(write.userId, write.key);
        co_return co_await send(write);
    }

    const QString status = readText(record, "status");
    // Other statuses, "failed" and "pending" among them, lead to a resend under the same key. A
    // confirmed write is not sent again: its recorded result is returned instead.
    if (status != QLatin1String("confirmed") && status != QLatin1String("cancelled"))
        co_return co_await send(write);
    forget(write.userId, write.key);
    if (status == QLatin1String("cancelled"))
        throw ApiFailure(kCancelledBefore, 409);
    co_return fieldOf(record, "result");
}

QCoro::Task<QString> ReliableRepository::cancel(PendingWrite write)
{
    const std::shared_ptr<bool> alive = m_alive;
    const ApiActivity::Scope counted(apiActivity(), true);
    const SerialChain::Turn turn(m_chain);
    co_await turn.previous();
    requireAlive(alive);
    co_return co_await cancelStep(std::move(write));
}

QCoro::Task<QString> ReliableRepository::cancelStep(PendingWrite write)
{
    if (m_currentUserId() != write.userId)
        throw ApiFailure(kOtherUsersCancel, 403);
    requireRecordId(write.key, kInvalidKey);
    const std::shared_ptr<bool> alive = m_alive;
    // The cancellation carries the cancelled write's own key.
    const QString method = QStringLiteral("POST");
    const QString path = QStringLiteral("/operations/") + write.key + QStringLiteral("/cancel");
    const std::optional<Json> noBody;
    const std::optional<QString> expectedUser = write.userId;
    // A failure here leaves the method before forget(), so the write stays listed and the
    // cancellation can be tried again.
    const Json answer = co_await m_transport.request(method, path, noBody, write.key, expectedUser);
    requireAlive(alive);
    const QString status = answer.is_object() ? readText(answer, "status") : QString();
    // "confirmed" is accepted as well, since it also settles the write; the returned status tells
    // the caller which of the two it was. An answer that is no object gives an empty status and is
    // refused.
    if (status != QLatin1String("confirmed") && status != QLatin1String("cancelled"))
        throw ApiFailure(kUnknownOutcome, 0);
    forget(write.userId, write.key);
    co_return status;
}

// ---- documents and onboarding ---------------------------------------------

QCoro::Task<QByteArray> ReliableRepository::bytes(QString path)
{
    // Neither cached nor stored, so a document is not available from a copy when the server is
    // unreachable.
    return m_transport.requestBytes(std::move(path));
}

QCoro::Task<Json> ReliableRepository::publicWrite(QString method, QString path, Json body)
{
    // Bypasses m_chain and the stored list, so a failed call leaves nothing on the device to
    // retry.
    return m_transport.requestPublic(std::move(method), std::move(path), std::move(body));
}

// ---- the stored list --------------------------------------------------------

QCoro::Task<QList<PendingWrite>> ReliableRepository::pending()
{
    // Does not wait for m_chain, so a write still being sent can appear in the result.
    const std::optional<QString> user = m_currentUserId();
    if (!user)
        co_return QList<PendingWrite>{};
    co_return storedWrites(*user);
}

QList<PendingWrite> ReliableRepository::storedWrites(const QString &userId) const
{
    const std::optional<QString> text = m_store.read(pendingKey(userId));
    if (!text)
        return {};
    const Json list = Json::parse(text->toStdString(), nullptr, false);
    // A missing entry is an empty list, but an unreadable one throws: taken for empty, it would
    // let writeStep() store a new write over unconfirmed ones. For the same reason one bad element
    // fails the whole list.
    if (!list.is_array())
        throw FormatError(QStringLiteral("Pendência local ilegível."));
    QList<PendingWrite> writes;
    const QDateTime now = m_clock.nowUtc();
    for (const Json &element : list)
        writes.append(PendingWrite::fromJson(element, now));
    return writes;
}

void ReliableRepository::save(const QString &userId, const QList<PendingWrite> &writes)
{
    // Replaces the whole list; once the last write is forgotten, an empty array is stored.
    Json list = Json::array();
    for (const PendingWrite &write : writes)
        list.push_back(write.toJson());
    m_store.write(pendingKey(userId), jsonText(list));
}

void ReliableRepository::forget(const QString &userId, const QString &key)
{
    // Reads the list afresh, so entries a caller does not know of are kept, and saves only when
    // the key was found.
    QList<PendingWrite> writes = storedWrites(userId);
    if (writes.removeIf([&key](const PendingWrite &write) { return write.key == key; }) > 0)
        save(userId, writes);
}

void ReliableRepository::forgetQuietly(const QString &userId, const QString &key)
{
    try {
        forget(userId, key);
    } catch (const std::exception &) {
        // The operations endpoint settles a write left stored by mistake.
    }
}

void ReliableRepository::invalidate(const QString &path)
{
    if (!m_currentUserId())
        return;
    // Done first, so that the keys built below carry the new generation, the one the next reads
    // will look up.
    clearReadCache();
    const QString pathOnly = path.section(u'?', 0, 0);
    // A failed first removal is held back until the second has been tried as well.
    std::exception_ptr failure;
    try {
        m_storedCopies.remove(cacheKey(pathOnly, m_generation));
    } catch (...) {
        failure = std::current_exception();
    }
    // A write to "/loans/12/pay?x=1" removes the copies for "/loans/12/pay" and for "/loans". With
    // "/loans" itself there is one segment, and the first removal has already covered it.
    const QStringList segments = pathOnly.mid(pathOnly.startsWith(u'/') ? 1 : 0).split(u'/');
    if (segments.size() >= 2 && !segments.first().isEmpty())
        m_storedCopies.remove(cacheKey(u'/' + segments.first(), m_generation));
    if (failure)
        std::rethrow_exception(failure);
}
