#include "scripted_file_service.h"

#include <QCoroTimer>
#include <chrono>

namespace testing_support {

QCoro::Task<std::optional<QString>> ScriptedFileService::chooseSaveLocation(QString suggestedName)
{
    m_suggestedNames << suggestedName;
    co_return co_await answerFrom(&m_saveAnswers);
}

QCoro::Task<std::optional<QString>> ScriptedFileService::chooseFileToOpen(QString title, QStringList nameFilters)
{
    m_openRequests << OpenRequest{title, nameFilters};
    co_return co_await answerFrom(&m_openAnswers);
}

QCoro::Task<std::optional<QString>> ScriptedFileService::answerFrom(QList<Answer> *script)
{
    // Take the answer before suspending, so that overlapping calls get the
    // answers in the order they were asked.
    const Answer answer = script->isEmpty() ? Answer(std::optional<QString>()) : script->takeFirst();
    if (m_deferred)
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (const auto *failure = std::get_if<std::exception_ptr>(&answer))
        std::rethrow_exception(*failure);
    co_return std::get<std::optional<QString>>(answer);
}

} // namespace testing_support
