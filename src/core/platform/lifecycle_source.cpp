/*
 * Translates Qt's application state and announces changes of state, storing the new value before
 * emitting so that a listener calling isForeground() already gets the new answer.
 */
#include "core/platform/lifecycle_source.h"

LifecycleSource::LifecycleSource(QObject *parent) : QObject(parent) {}

void LifecycleSource::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

LifecycleSource::State lifecycleStateFrom(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return LifecycleSource::State::Resumed;
    case Qt::ApplicationInactive:
        return LifecycleSource::State::Inactive;
    case Qt::ApplicationHidden:
        return LifecycleSource::State::Hidden;
    case Qt::ApplicationSuspended:
        return LifecycleSource::State::Paused;
    }
    // Reached only by a value outside the four cases, which then does not count as foreground.
    return LifecycleSource::State::Paused;
}
