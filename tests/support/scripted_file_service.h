#pragma once

#include "core/platform/file_service.h"

#include <QList>
#include <exception>
#include <optional>
#include <variant>

namespace testing_support {

// A FileService that answers from a script instead of showing dialogs, and
// records what it was asked. Answers are used in order; when the script is
// used up, the dialog counts as cancelled.
class ScriptedFileService : public FileService
{
public:
    // What one dialog answers: a path, nothing (cancelled), or a failure.
    using Answer = std::variant<std::optional<QString>, std::exception_ptr>;

    struct OpenRequest
    {
        QString title;
        QStringList nameFilters;
    };

    void answerSave(std::optional<QString> path) { m_saveAnswers << Answer(std::move(path)); }
    void failSave(std::exception_ptr failure) { m_saveAnswers << Answer(std::move(failure)); }
    void answerOpen(std::optional<QString> path) { m_openAnswers << Answer(std::move(path)); }
    void failOpen(std::exception_ptr failure) { m_openAnswers << Answer(std::move(failure)); }

    // When on, each answer comes after a turn of the event loop, the way a
    // real dialog's does, so that callers' "still there?" checks run.
    void setDeferred(bool deferred) { m_deferred = deferred; }

    QCoro::Task<std::optional<QString>> chooseSaveLocation(QString suggestedName) override;
    QCoro::Task<std::optional<QString>> chooseFileToOpen(QString title, QStringList nameFilters) override;

    const QStringList &suggestedNames() const { return m_suggestedNames; }
    const QList<OpenRequest> &openRequests() const { return m_openRequests; }
    qsizetype unusedAnswers() const { return m_saveAnswers.size() + m_openAnswers.size(); }

private:
    QCoro::Task<std::optional<QString>> answerFrom(QList<Answer> *script);

    QList<Answer> m_saveAnswers;
    QList<Answer> m_openAnswers;
    QStringList m_suggestedNames;
    QList<OpenRequest> m_openRequests;
    bool m_deferred = false;
};

} // namespace testing_support
