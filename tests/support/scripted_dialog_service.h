#pragma once

#include "core/widgets/dialog_service.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace testing_support {

// A DialogService that answers dialogs from a script instead of a person.
// Each expected dialog is named by its object name and answered by steps that
// act on it (fill a field, click a button, finish it). Steps run one per turn
// of the event loop; a step that opens another dialog is followed by the next
// step only after that inner dialog has been answered. A dialog that arrives
// unexpected, or is still open after its last step, is rejected and noted in
// failures(), so a broken script fails its test instead of hanging it.
class ScriptedDialogService final : public DialogService
{
public:
    using Step = std::function<void(QDialog &)>;

    void expect(const QString &objectName, std::vector<Step> steps);

    QCoro::Task<int> run(QDialog *dialog) override;
    void present(QDialog *dialog) override;

    // Object names of every dialog run or presented, in order.
    const QStringList &shown() const { return m_shown; }
    // What went against the script, in words; empty when all went as written.
    const QStringList &failures() const { return m_failures; }
    // Expected dialogs that have not appeared yet.
    int pending() const { return int(m_expected.size()); }

private:
    struct Expectation
    {
        QString objectName;
        std::vector<Step> steps;
    };

    std::deque<Expectation> m_expected;
    QStringList m_shown;
    QStringList m_failures;
    int m_depth = 0;
};

// Ready-made steps.
namespace dialog_steps {
// Clicks the button (any QAbstractButton) with this object name.
ScriptedDialogService::Step click(const QString &buttonName);
// Replaces the text of the line edit with this object name, as typing would
// (textEdited is emitted, so input formatters run).
ScriptedDialogService::Step type(const QString &lineEditName, const QString &text);
// Chooses the item whose data is `value` in the combo box with this name.
ScriptedDialogService::Step choose(const QString &comboName, const QString &value);
// Finishes the dialog with this code.
ScriptedDialogService::Step finish(int code);

// What a result dialog said.
struct SeenResult
{
    QString title;
    QString message;
};
// Notes the result dialog's title and message, then closes it.
ScriptedDialogService::Step noteResult(std::vector<SeenResult> *seen);
} // namespace dialog_steps

} // namespace testing_support
