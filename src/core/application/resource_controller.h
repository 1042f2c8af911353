#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Repository;

// The base of the screen controllers that load one resource. Each load runs
// with a generation number so that only the latest load's result is applied;
// the controller keeps the loading, refreshing and error state its screen
// shows, and when the screen has nothing yet (and the server has answered a
// read in this run) it first fills it at once from this run's memory copies.
//
// A load is handed the repository to read from: the live one, or its
// cache-only form during that first pass. It fetches everything and returns
// the operation that stores the fetched data in the controller. Write it as a
// plain lambda that starts a member coroutine, never as a capturing coroutine:
//
//     run([this](Repository &repository) { return fetchProducts(repository); });
class ResourceController : public QObject
{
    Q_OBJECT

public:
    using Apply = std::function<void()>;
    using Load = std::function<QCoro::Task<Apply>(Repository &)>;

    // `repository` is not owned and must outlive the controller.
    explicit ResourceController(Repository &repository, QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    // The user's text of the latest load's failure.
    const std::optional<QString> &error() const { return m_error; }
    int generation() const { return m_generation; }
    bool disposed() const { return m_disposed; }

    // Whether the controller holds nothing to show.
    virtual bool isEmpty() const = 0;

    // True when this run's result was applied. Never throws: a failure lands
    // in error() unless a later run or the disposal made it moot.
    QCoro::Task<bool> run(Load load);

    // After this nothing is applied and no listener is told anything.
    void dispose();

signals:
    void changed();

protected:
    Repository &repository() const { return m_repository; }
    // Tells the listeners, unless disposed.
    void notifyChanged();

private:
    QCoro::Task<> showCached(Load load, int number);
    bool isCurrent(int number) const { return !m_disposed && m_generation == number; }

    Repository &m_repository;
    bool m_loading = true;
    bool m_refreshing = false;
    std::optional<QString> m_error;
    int m_generation = 0;
    bool m_disposed = false;
};
