#pragma once

#include <QFuture>
#include <QPromise>

// Orders steps one after another in the order they join, whatever their
// outcome: a failing step ends only itself and never blocks the next.
//
//     const SerialChain::Turn turn(m_chain);   // joins now, in call order
//     co_await turn.previous();                // every earlier step has ended
//     ...                                      // the turn ends with its scope
class SerialChain
{
public:
    class Turn
    {
    public:
        explicit Turn(SerialChain &chain);
        ~Turn();
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

        // Finishes when the step that joined just before this one has ended.
        QFuture<void> previous() const { return m_previous; }

    private:
        QPromise<void> m_done;
        QFuture<void> m_previous;
    };

private:
    QFuture<void> m_tail;   // a default future counts as already ended
};
