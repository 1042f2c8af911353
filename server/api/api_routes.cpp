#include "server/api/api_routes.h"

#include "server/api/caller_resolver.h"
#include "server/api/fault_injector.h"
#include "server/api/fingerprint.h"
#include "server/api/operation_store.h"
#include "server/auth/auth_store.h"
#include "server/http/http_error.h"
#include "server/http/server_log.h"
#include "server/storage/database.h"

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

void forgetKey(ApiContext &context, const Request &request, const QString &userId, const QString &key)
{
    try {
        context.db.write([&](Transaction &tx) { OperationStore::remove(tx, userId, key); });
    } catch (const std::exception &error) {
        // The record stays pending and goes stale in two minutes.
        logLine(request.requestId() + " could not forget an idempotency key: " + failureKind(error));
    }
}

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

    std::optional<Answer> replay;
    try {
        replay = context.db.write([&](Transaction &tx) -> std::optional<Answer> {
            const std::optional<OperationRecord> existing = OperationStore::find(tx, userId, key);
            switch (decideKeyedWrite(existing, fingerprint)) {
            case KeyedWriteDecision::Execute:
                OperationStore::insertPending(tx, userId, key, fingerprint);
                return std::nullopt;
            case KeyedWriteDecision::Replay:
                return replayOf(*existing);
            case KeyedWriteDecision::StillRunning:
                throw TooEarly();
            case KeyedWriteDecision::OtherRequest:
                throw Unprocessable("A chave de idempotência já foi usada noutro pedido.");
            case KeyedWriteDecision::Cancelled:
                throw Conflict("A operação foi cancelada antes de ser executada.");
            }
            return std::nullopt;
        });
    } catch (const UniqueViolation &) {
        throw TooEarly();   // the same key arrived twice at once: the other one runs
    }
    if (replay)
        return *replay;

    try {
        return context.db.write([&](Transaction &tx) {
            Answer answer = handler(request, caller, tx);
            if (answer.status() >= 500)
                throw std::runtime_error("a handler answered " + std::to_string(answer.status()));
            failBeforeCommitWhenProgrammed(context, request);
            OperationStore::recordOutcome(tx, userId, key,
                                          answer.status() < 400 ? OperationState::Confirmed : OperationState::Failed,
                                          answer.status(), answer.jsonBody());
            return answer;
        });
    } catch (const HttpError &refusal) {
        if (isDefinitiveRefusal(refusal.status())) {
            // The effect was rolled back; the refusal itself is the outcome.
            context.db.write([&](Transaction &tx) {
                OperationStore::recordOutcome(tx, userId, key, OperationState::Failed, refusal.status(),
                                              refusal.body());
            });
        } else {
            forgetKey(context, request, userId, key);
        }
        throw;
    } catch (...) {
        forgetKey(context, request, userId, key);
        throw;
    }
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
