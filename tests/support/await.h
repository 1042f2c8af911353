#pragma once

#include "core/domain/errors.h"

#include <QCoroTask>
#include <exception>
#include <optional>
#include <type_traits>

// Runs a task to its end inside the test's event loop and hands back its value
// or its failure. QCoro's own waitFor never returns when the task throws, so
// the failure is caught inside a coroutine of ours first.
namespace testing_support {

template<typename T>
struct Outcome
{
    std::optional<T> value;
    std::exception_ptr error;

    bool ok() const { return !error; }
    // The failure's text form ("Bad state: …", or an ApiFailure's message).
    QString errorText() const;
    // The status of an ApiFailure, -1 when the failure is none or of another kind.
    int apiStatus() const;
};

template<>
struct Outcome<void>
{
    std::exception_ptr error;
    bool ok() const { return !error; }
    QString errorText() const;
    int apiStatus() const;
};

QString textOfException(const std::exception_ptr &error);
int apiStatusOf(const std::exception_ptr &error);

template<typename T>
QString Outcome<T>::errorText() const { return textOfException(error); }
template<typename T>
int Outcome<T>::apiStatus() const { return apiStatusOf(error); }

template<typename T>
QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome.value.emplace(co_await std::move(task));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

template<typename T>
Outcome<T> await(QCoro::Task<T> task)
{
    return QCoro::waitFor(capture(std::move(task)));
}

} // namespace testing_support
