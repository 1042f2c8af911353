#include "server/api/api_routes.h"

#include "server/api/caller_resolver.h"
#include "server/api/fault_injector.h"
#include "server/api/fingerprint.h"
#include "server/api/operation_store.h"
#include "server/api/test_clock.h"
#include "server/auth/auth_store.h"
#include "server/http/http_error.h"
#include "server/http/server_log.h"
#include "server/storage/database.h"
#include "server/storage/utc_time.h"

#include <stdexcept>

namespace server {

namespace {

const std::string kPrefix = "/v1";

class InjectedFailure : public std::runtime_error
{
public:
    InjectedFailure() : std::runtime_error("injected failure before commit (test fault)") {}
};

void failBeforeCommitWhenProgrammed(ApiContext &context, const Request &request)
{
    if (context.faults && context.faults->take(FaultKind::FailBeforeCommit, request))
        throw InjectedFailure();
}

Answer replayOf(const OperationRecord &record)
{
    Answer answer = record.httpStatus == 204 ? Answer::noContent() : Answer::json(record.httpStatus, record.answer);
    answer.setHeader("Idempotent-Replayed", "true");
    return answer;
}

// 401, 425, 429 and 503 say "not now" rather than "never": the key stays
// free for the resend.
bool isDefinitiveRefusal(int status)
{
    return status >= 400 && status < 500 && status != 401 && status != 408 && status != 425 && status != 429;
}

// What a keyed write's transaction ends with: the answer, or the refusal
// that is thrown to the client once the refusal is on record.
struct KeyedOutcome
{
    std::optional<Answer> answer;
    std::exception_ptr refusal;
    std::shared_ptr<const Transaction::LateTexts> late;   // texts the answer holds as tokens until COMMIT
};

// The answer with the texts learnt at COMMIT in place of their tokens (the
// stored outcome got them from the database in the same way). Late texts
// are codes of ours, which need no escaping in JSON.
Answer withLateTexts(Answer answer, const Transaction::LateTexts &late)
{
    if (late.empty() || !answer.isJson())
        return answer;
    std::string body = answer.body();
    for (const auto &[token, text] : late) {
        const std::string from = token.toStdString();
        const std::string to = text.toStdString();
        for (std::size_t at = body.find(from); at != std::string::npos; at = body.find(from, at + to.size()))
            body.replace(at, from.size(), to);
    }
    Answer patched = Answer::jsonText(answer.status(), std::move(body));
    for (const auto &[name, value] : answer.headers())
        patched.setHeader(name, value);
    return patched;
}

// The operation record of (user, key) as this transaction sees it, after
// claiming the key when it was free. On PostgreSQL a second request with the
// same key waits here on the first one's uncommitted row, then reads what it
// committed (READ COMMITTED: the SELECT sees rows committed before it began).
std::optional<OperationRecord> claimKey(Transaction &tx, const QString &userId, const QString &key,
                                        const QString &fingerprint)
{
    if (OperationStore::claim(tx, userId, key, fingerprint))
        return std::nullopt;
    std::optional<OperationRecord> existing = OperationStore::find(tx, userId, key);
    if (!existing && OperationStore::claim(tx, userId, key, fingerprint))
        return std::nullopt;   // a stale pending record was forgotten
    if (!existing)
        throw TooEarly();   // another request holds the key right now
    return existing;
}

// Where a keyed write's record goes. PostgreSQL claims the key first (a
// second request with it then waits on the row); SQLite runs every write on
// its one writer thread, so nobody can take the key between the look-up and
// the end of the work, and the record is written once, outcome and all.
class KeyRecord
{
public:
    KeyRecord(const QString &userId, const QString &key, const QString &fingerprint, bool claimFirst)
        : m_userId(userId), m_key(key), m_fingerprint(fingerprint), m_claimFirst(claimFirst) {}

    std::optional<OperationRecord> claimOrFind(Transaction &tx) const
    {
        return m_claimFirst ? claimKey(tx, m_userId, m_key, m_fingerprint) : OperationStore::find(tx, m_userId, m_key);
    }

    void recordOutcome(Transaction &tx, OperationState state, int httpStatus, const std::string &answerJson) const
    {
        if (m_claimFirst)
            OperationStore::recordOutcomeText(tx, m_userId, m_key, state, httpStatus, answerJson);
        else
            OperationStore::insertOutcomeText(tx, m_userId, m_key, m_fingerprint, state, httpStatus, answerJson);
    }

private:
    const QString &m_userId;
    const QString &m_key;
    const QString &m_fingerprint;
    bool m_claimFirst;
};

// One transaction: claim the key (or replay / refuse what it already holds),
// run the handler in a savepoint and record the outcome, all committed
// together. A definitive refusal rolls back the effect and commits the
// refusal as the outcome; anything else that fails (5xx, an unexpected
// error, "not now" statuses) rolls everything back, key included.
Answer runKeyedWrite(ApiContext &context, Request &request, const Caller &caller, const ApiHandler &handler)
{
    const std::optional<std::string> headerKey = request.header("Idempotency-Key");
    if (!headerKey || headerKey->empty())
        throw BadRequest("Falta o cabeçalho Idempotency-Key.");
    if (!isValidIdempotencyKey(*headerKey))
        throw BadRequest("A chave de idempotência não é válida.");
    const QString key = QString::fromStdString(*headerKey);
    const QString &userId = caller.userId();
    const QString fingerprint = requestFingerprint(request.method(), request.path(), request.json());

    KeyedOutcome outcome = context.db.write([&](Transaction &tx) -> KeyedOutcome {
        tx.allowLateTexts();
        const KeyRecord record(userId, key, fingerprint, tx.isPostgres());
        const std::optional<OperationRecord> existing = record.claimOrFind(tx);
        switch (decideKeyedWrite(existing, fingerprint)) {
        case KeyedWriteDecision::Execute:
            break;
        case KeyedWriteDecision::Replay:
            return {replayOf(*existing), nullptr, nullptr};
        case KeyedWriteDecision::StillRunning:
            throw TooEarly();
        case KeyedWriteDecision::OtherRequest:
            throw Unprocessable("A chave de idempotência já foi usada noutro pedido.");
        case KeyedWriteDecision::Cancelled:
            throw Conflict("A operação foi cancelada antes de ser executada.");
        }
        try {
            Answer answer = tx.inSavepoint([&](Transaction &effect) {
                Answer made = handler(request, caller, effect);
                if (made.status() >= 500)
                    throw std::runtime_error("a handler answered " + std::to_string(made.status()));
                return made;
            }, Transaction::SavepointEnd::LeftForCommit);
            failBeforeCommitWhenProgrammed(context, request);
            // The body as sent: an answer of Answer::json is valid JSON text
            // already, and one without a JSON body replays as null.
            const bool jsonText = answer.isJson() && !answer.body().empty();
            record.recordOutcome(tx, answer.status() < 400 ? OperationState::Confirmed : OperationState::Failed,
                                 answer.status(), jsonText ? answer.body() : std::string("null"));
            return {std::move(answer), nullptr, tx.lateTexts()};
        } catch (const HttpError &refusal) {
            if (!isDefinitiveRefusal(refusal.status()))
                throw;
            // The savepoint took the effect back; the refusal itself is the outcome.
            record.recordOutcome(tx, OperationState::Failed, refusal.status(),
                                 refusal.body().dump(-1, ' ', false, Json::error_handler_t::replace));
            return {std::nullopt, std::current_exception(), nullptr};
        }
    });
    if (outcome.refusal)
        std::rethrow_exception(outcome.refusal);
    if (outcome.late)
        return withLateTexts(std::move(*outcome.answer), *outcome.late);
    return std::move(*outcome.answer);
}

} // namespace

Caller authenticateCaller(ApiContext &context, const Request &request, Access access)
{
    const std::optional<std::string> token = request.bearerToken();
    if (!token || token->empty())
        throw Unauthenticated();
    // Signature and expiry first, in memory: a forged or stale token costs
    // no database work and never reaches the cache.
    const QByteArrayView tokenBytes(token->data(), qsizetype(token->size()));
    const std::optional<auth::AccessIdentity> claimed = context.auth.sessions.checkAccessToken(tokenBytes);
    if (!claimed)
        throw Unauthenticated();
    const bool includeInactive = access != Access::Member;
    const quint64 epoch = context.auth.sessionsEpoch();   // before the state is read

    std::optional<CachedCaller> found = context.callers->find(claimed->sessionId, includeInactive, epoch);
    if (!found || found->identity.userId != claimed->userId) {
        found = context.db.read([&](Transaction &tx) {
            std::optional<CachedCaller> result;
            std::optional<auth::AccessIdentity> identity = context.auth.sessions.verifyAccessToken(tx, tokenBytes);
            if (identity) {
                std::optional<Membership> membership = resolveMembership(tx, identity->userId, includeInactive);
                result = CachedCaller{std::move(*identity), std::move(membership)};
            }
            return result;
        });
        if (!found)
            throw Unauthenticated();
        context.callers->store(claimed->sessionId, includeInactive, *found, epoch);
    }
    request.setLogUser(found->identity.userId.toStdString());
    Caller caller(found->identity.userId, found->identity.email, found->identity.sessionId, found->membership);
    if (access == Access::Member && !caller.isActiveMember())
        throw Forbidden();
    return caller;
}

namespace {

// Tells the caller cache, once the route's transaction is over, that a
// handler changed who tokens speak for (Request::noteSessionsChanged()).
class SessionsChangedNotice
{
public:
    SessionsChangedNotice(const ApiContext &context, const Request &request) : m_context(context), m_request(request) {}
    ~SessionsChangedNotice()
    {
        if (m_request.sessionsChanged())
            m_context.auth.sessionsChanged();
    }
    SessionsChangedNotice(const SessionsChangedNotice &) = delete;
    SessionsChangedNotice &operator=(const SessionsChangedNotice &) = delete;

private:
    const ApiContext &m_context;
    const Request &m_request;
};

} // namespace

ApiRoutes::ApiRoutes(Router &router, ApiContext &context)
    : m_router(router)
    , m_context(context)
{
}

void ApiRoutes::add(Method method, const std::string &path, ApiHandler handler, ApiRouteOptions options)
{
    ApiContext &context = m_context;
    if (context.clock) {
        // The shift is per thread: it is installed where the work runs (a
        // write may run on the database's writer thread).
        handler = [clock = context.clock, inner = std::move(handler)](const Request &request, const Caller &caller,
                                                                      Transaction &tx) {
            const ClockShift shift(clock->shiftDays());
            return inner(request, caller, tx);
        };
    }
    m_router.add(method, kPrefix + path,
                 [&context, handler = std::move(handler), access = options.access](Request &request) {
                     const SessionsChangedNotice notice(context, request);
                     if (isWrite(request.method()))
                         request.json();   // a body that is no JSON is refused before anything else
                     const Caller caller = authenticateCaller(context, request, access);
                     if (!isWrite(request.method()))
                         return context.db.read([&](Transaction &tx) { return handler(request, caller, tx); });
                     return runKeyedWrite(context, request, caller, handler);
                 },
                 RouteOptions{options.maxBodyBytes});
}

void ApiRoutes::addPrepared(Method method, const std::string &path, PreparingHandler handler,
                            ApiRouteOptions options)
{
    if (!isWrite(method))
        throw std::logic_error("a prepared route is a write: " + path);
    ApiContext &context = m_context;
    m_router.add(method, kPrefix + path,
                 [&context, prepare = std::move(handler), access = options.access](Request &request) {
                     const SessionsChangedNotice notice(context, request);
                     request.json();   // a body that is no JSON is refused before anything else
                     const Caller caller = authenticateCaller(context, request, access);
                     PreparedWork work;
                     {
                         std::optional<ClockShift> shift;
                         if (context.clock)
                             shift.emplace(context.clock->shiftDays());
                         try {
                             work = prepare(request, caller);
                         } catch (...) {
                             // Thrown inside the keyed write, where an existing
                             // record of the key answers first.
                             work = [refusal = std::current_exception()](Transaction &) -> Answer {
                                 std::rethrow_exception(refusal);
                             };
                         }
                     }
                     const ApiHandler inTransaction = [&context, &work](const Request &, const Caller &,
                                                                        Transaction &tx) {
                         std::optional<ClockShift> shift;
                         if (context.clock)
                             shift.emplace(context.clock->shiftDays());
                         return work(tx);
                     };
                     return runKeyedWrite(context, request, caller, inTransaction);
                 },
                 RouteOptions{options.maxBodyBytes});
}

void ApiRoutes::addPublic(Method method, const std::string &path, PublicHandler handler, ApiRouteOptions options)
{
    ApiContext &context = m_context;
    m_router.add(method, kPrefix + path,
                 [&context, handler = std::move(handler)](Request &request) {
                     const SessionsChangedNotice notice(context, request);
                     request.json();
                     if (!isWrite(request.method()))
                         return context.db.read([&](Transaction &tx) { return handler(request, tx); });
                     return context.db.write([&](Transaction &tx) {
                         Answer answer = handler(request, tx);
                         failBeforeCommitWhenProgrammed(context, request);
                         return answer;
                     });
                 },
                 RouteOptions{options.maxBodyBytes});
}

void ApiRoutes::addSelfManaged(Method method, const std::string &path, SelfManagedHandler handler,
                               ApiRouteOptions options)
{
    ApiContext &context = m_context;
    m_router.add(method, kPrefix + path,
                 [&context, handler = std::move(handler), access = options.access](Request &request) {
                     const SessionsChangedNotice notice(context, request);
                     const Caller caller = authenticateCaller(context, request,
                                                              access == Access::Public ? Access::Authenticated : access);
                     return handler(request, caller, context);
                 },
                 RouteOptions{options.maxBodyBytes});
}

} // namespace server
