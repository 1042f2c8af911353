/*
 * Gives the workspace tests a repository and a signed-in session that they control from outside.
 * The repository passes its calls on to a public ScriptedRepository, except for pending(), which
 * it answers from its own list; the session hands out the repository it was given along with a
 * fixed profile. Tests change the lists and failure flags between calls and read the counters to
 * see how often something was asked.
 */
#pragma once

#include "core/domain/errors.h"
#include "features/auth/application/session_view_model.h"
#include "support/scripted_repository.h"

#include <QList>

// A repository whose unconfirmed writes are scripted too; everything else is
// the scripted repository's.
class PendingScriptRepository final : public Repository
{
public:
    ScriptedRepository script;
    QList<PendingWrite> pendingWrites;
    bool pendingFails = false;
    int pendingReads = 0;

    QCoro::Task<Json> get(QString path) override { return script.get(path); }
    QCoro::Task<Json> write(QString method, QString path, Json body) override
    {
        return script.write(method, path, body);
    }
    QCoro::Task<QByteArray> bytes(QString path) override { return script.bytes(path); }
    QCoro::Task<QList<PendingWrite>> pending() override
    {
        // Counted before the failure is thrown, so a failed read counts as well.
        ++pendingReads;
        if (pendingFails)
            throw ApiFailure(QStringLiteral("Sem ligação."), 0);
        // Copied first: a task's co_return of a member moves it away.
        QList<PendingWrite> answer = pendingWrites;
        co_return answer;
    }
    QCoro::Task<Json> retry(PendingWrite write) override { return script.retry(write); }
    QCoro::Task<QString> cancel(PendingWrite write) override { return script.cancel(write); }
    // Cache reads go to a separate scripted repository, so they are answered and recorded apart
    // from the live ones.
    Repository &cacheOnly() override { return script.cached(); }
};

// A signed-in session over a scripted repository; verify() can be made to fail.
class ScriptedSession final : public WorkspaceSession
{
public:
    // The session keeps a reference only: the repository must outlive it. The default profile is a
    // manager with id "u1".
    explicit ScriptedSession(Repository &repository, Json profile = Json{{"id", "u1"}, {"role", "manager"}})
        : m_repository(repository), m_profile(std::move(profile))
    {
    }

    int verifications = 0;
    bool verifyFails = false;

    Repository &api() override { return m_repository; }
    const std::optional<Json> &profile() const override { return m_profile; }
    bool passwordRecovery() const override { return false; }
    QCoro::Task<> verify() override
    {
        // A refused verification is counted too, as the throw comes after this.
        ++verifications;
        if (verifyFails)
            throw ApiFailure(QStringLiteral("A sua sessão expirou."), 401);
        co_return;
    }
    QCoro::Task<> logout() override { co_return; }
    QCoro::Task<> changePassword(QString, QString) override { co_return; }

private:
    Repository &m_repository;
    std::optional<Json> m_profile;
};

// Two writes made here differ by their key alone; the user id matches the session's default
// profile.
inline PendingWrite pendingWrite(const QString &key)
{
    PendingWrite write;
    write.key = key;
    write.userId = QStringLiteral("u1");
    write.method = QStringLiteral("POST");
    write.path = QStringLiteral("/clients");
    return write;
}
