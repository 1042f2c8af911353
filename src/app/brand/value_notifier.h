#pragma once

#include "app/brand/notifier.h"

#include <utility>

// How a ValueNotifier decides that a new value is a change.
enum class ChangeTest {
    // Equal values are no change: setting the value it holds notifies nobody.
    ByValue,
    // Every value set counts as new. For snapshots that have no equality of
    // their own: each published snapshot is a fresh object for its readers.
    EverySet,
};

// A Notifier that holds one value. The value changes at once; `changed()`
// follows inside the same call.
template<typename T, ChangeTest Test = ChangeTest::ByValue>
class ValueNotifier : public Notifier
{
public:
    explicit ValueNotifier(T initial, QObject *parent = nullptr)
        : Notifier(parent), m_value(std::move(initial))
    {
    }

    const T &value() const { return m_value; }

    void setValue(T value)
    {
        if constexpr (Test == ChangeTest::ByValue) {
            if (m_value == value)
                return;
        }
        m_value = std::move(value);
        emit changed();
    }

private:
    T m_value;
};
