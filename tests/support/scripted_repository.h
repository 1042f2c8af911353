#pragma once

#include "core/api/repository.h"

#include <QList>
#include <QMap>
#include <QPromise>
#include <QStringList>

#include <memory>
#include <optional>

// A repository that answers from a script, for controllers and commands:
// reads from a map of paths, writes with a given answer (an empty object by
// default), failures as ApiFailure with a status. Every call is recorded with
// its method, path and body.
//
// A held path makes the next calls to it wait until released, one call per
// release, in call order; the answer is taken when the call is made, so a
// script changed afterwards serves only later calls. The cache-only form is a
// second scripted repository whose unscripted reads miss (CacheMiss).
class ScriptedRepository final : public Repository
{
public:
    struct Call
    {
        QString method;
        QString path;
        Json body;
    };

    ScriptedRepository();
    ~ScriptedRepository() override;

    // Scripts a GET (or a write, with `method`) of `path`.
    void answer(const QString &path, Json answer, const QString &method = QStringLiteral("GET"));
    void fail(const QString &path, const QString &message, int status = 0,
              const QString &method = QStringLiteral("GET"));
    void answerBytes(const QString &path, QByteArray bytes);

    // The next call to `path` waits until release(path).
    void hold(const QString &path);
    // Lets the oldest waiting call to `path` go on. False when none waits.
    bool release(const QString &path);
    // Lets the newest waiting call to `path` go on, to answer out of order.
    bool releaseNewest(const QString &path);
    // How many calls wait at the moment.
    int waiting() const;

    QList<Call> calls;
    // The paths of the GETs, in call order.
    QStringList reads() const;
    QList<Call> writes() const;
    // The most calls that were waiting or running at one time.
    int mostAtOnce = 0;

    ScriptedRepository &cached();

    QCoro::Task<Json> get(QString path) override;
    QCoro::Task<Json> write(QString method, QString path, Json body) override;
    QCoro::Task<QByteArray> bytes(QString path) override;
    QCoro::Task<QList<PendingWrite>> pending() override;
    QCoro::Task<Json> retry(PendingWrite write) override;
    QCoro::Task<QString> cancel(PendingWrite write) override;
    Repository &cacheOnly() override;

private:
    struct Outcome
    {
        std::optional<Json> answer;
        QString message;
        int status = 0;
    };

    explicit ScriptedRepository(bool isCacheOnly);
    QCoro::Task<Json> call(QString method, QString path, Json body);
    Outcome outcomeOf(const QString &method, const QString &path) const;

    bool m_isCacheOnly;
    QMap<QString, Outcome> m_outcomes;          // "METHOD path"
    QMap<QString, QByteArray> m_bytes;
    QMap<QString, int> m_armedHolds;            // path → calls still to hold
    QMap<QString, QList<std::shared_ptr<QPromise<void>>>> m_gates;
    int m_running = 0;
    std::unique_ptr<ScriptedRepository> m_cached;
};
