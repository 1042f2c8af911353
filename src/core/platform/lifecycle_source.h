#pragma once

#include <QObject>

// Whether the application is in the foreground. Timers that only make sense
// while the user looks at the window (the workspace poll) follow it. The
// platform-backed source lives with the widgets; ManualLifecycleSource is the
// one tests drive.
class LifecycleSource : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Resumed,  // visible and focused
        Inactive, // visible, but another window has the focus
        Hidden,   // minimised or covered
        Paused,   // suspended by the system
    };
    Q_ENUM(State)

    explicit LifecycleSource(QObject *parent = nullptr);

    State state() const { return m_state; }
    bool isForeground() const { return m_state == State::Resumed; }

signals:
    void stateChanged(LifecycleSource::State state);

protected:
    // Emits stateChanged only when the state really changes, so that a
    // repeated notification does not rearm listeners twice.
    void setState(State state);

private:
    State m_state = State::Resumed;
};

// The Qt application state (a Core enum) in our terms, for the platform-backed
// source.
LifecycleSource::State lifecycleStateFrom(Qt::ApplicationState state);

// A source whose state is set by hand, for tests and for hosts that report
// no lifecycle.
class ManualLifecycleSource : public LifecycleSource
{
    Q_OBJECT

public:
    using LifecycleSource::LifecycleSource;
    using LifecycleSource::setState;
};
