#pragma once

#include "core/api/repository.h"
#include "core/domain/errors.h"

#include <QCoroTimer>
#include <QMap>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>

// A repository whose reads answer from a table of paths, after a short
// pause so that screens pass through their loading state. Writes and the
// pending-write operations are not used by the widgets and fail.
//
// A read still waiting when the fake goes would resume into a dead object
// (most often the stack of a finished test): the destructor lets every read
// in flight end first.
class FakeRepository : public Repository
{
public:
    FakeRepository() = default;
    FakeRepository(const FakeRepository &) = delete;
    FakeRepository &operator=(const FakeRepository &) = delete;
    ~FakeRepository() override
    {
        if (!QTest::qWaitFor([this] { return m_readsInFlight == 0; }, 10000))
            qFatal("FakeRepository: a read was still in flight when it was destroyed");
    }

    // Answers a read of `path`; throwing makes the read fail.
    std::function<Json(const QString &path)> answer = [](const QString &) { return Json::array(); };
    std::chrono::milliseconds delay{5};
    QStringList requested;

    QCoro::Task<Json> get(QString path) override
    {
        requested.append(path);
        ++m_readsInFlight;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(delay);
        co_await timer;
        --m_readsInFlight;
        co_return answer(path);
    }

    QCoro::Task<Json> write(QString, QString, Json) override { co_return fail(); }
    QCoro::Task<QByteArray> bytes(QString) override
    {
        fail();
        co_return {};
    }
    QCoro::Task<QList<PendingWrite>> pending() override { co_return {}; }
    QCoro::Task<Json> retry(PendingWrite) override { co_return fail(); }
    QCoro::Task<QString> cancel(PendingWrite) override
    {
        fail();
        co_return {};
    }
    Repository &cacheOnly() override { return *this; }
    int readsInFlight() const { return m_readsInFlight; }

private:
    int m_readsInFlight = 0;
    static Json fail() { throw ApiFailure(QStringLiteral("not used by these tests"), 0); }
};

// A page of `count` records with ids and names, numbered from `first`.
inline Json recordPage(int first, int count)
{
    Json page = Json::array();
    for (int number = first; number < first + count; ++number) {
        page.push_back({{"id", QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')).toStdString()},
                        {"name", QStringLiteral("Cliente %1").arg(number).toStdString()},
                        {"code", QStringLiteral("CL-%1").arg(number, 4, 10, QLatin1Char('0')).toStdString()}});
    }
    return page;
}
