/*
 * Plays a script against the dialogs that code under test opens. A run takes the front
 * expectation, opens the dialog and lets the steps act on it between turns of the event loop,
 * while a depth counter shared by nested runs makes an outer script wait for an inner one.
 * Expectations match in order of appearance, so an outer dialog is queued before the one its step
 * opens.
 */
#include "scripted_dialog_service.h"

#include <QCoroTimer>
#include <QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLineEdit>
#include <chrono>
#include <memory>

namespace testing_support {

namespace {

QCoro::Task<> pause(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

// A zero timer still goes through the event loop, so events a step has caused get a chance to run
// before the next step.
QCoro::Task<> nextTurn()
{
    return pause(std::chrono::milliseconds(0));
}

} // namespace

void ScriptedDialogService::expect(const QString &objectName, std::vector<Step> steps)
{
    m_expected.push_back({objectName, std::move(steps)});
}

void ScriptedDialogService::present(QDialog *dialog)
{
    if (!dialog)
        return;
    m_shown.append(dialog->objectName());
    dialog->open();
}

QCoro::Task<int> ScriptedDialogService::run(QDialog *dialog)
{
    if (!dialog)
        co_return QDialog::Rejected;
    const QString name = dialog->objectName();
    m_shown.append(name);
    const QPointer<QDialog> alive = dialog;
    QCoro::Task<int> finished = dialogFinished(dialog);
    // Shared with the connection: the dialog may outlive this frame.
    const auto done = std::make_shared<bool>(false);
    QObject::connect(dialog, &QDialog::finished, dialog, [done] { *done = true; });
    dialog->open();

    // A mismatch leaves the front expectation queued, so the dialog it names can still match
    // later.
    if (m_expected.empty() || m_expected.front().objectName != name) {
        m_failures.append(QStringLiteral("unexpected dialog \"%1\"").arg(name));
        dialog->done(QDialog::Rejected);
        co_return co_await std::move(finished);
    }
    // Popped before any step runs, so a dialog opened by a step is matched against the next
    // expectation.
    const Expectation expectation = std::move(m_expected.front());
    m_expected.pop_front();

    const int depth = ++m_depth;
    for (const Step &step : expectation.steps) {
        co_await nextTurn();
        // The previous step may have finished or deleted the dialog; the remaining steps are then
        // skipped without noting a failure.
        if (!alive || *done)
            break;
        step(*alive);
        // With this run at depth 1, a step that opens another scripted dialog raises the counter
        // to 2, and the loop waits until that run brings it back to 1.
        while (m_depth > depth)
            co_await nextTurn();
    }
    // A dialog may take a moment to finish after its last step (a closing
    // fade); one that is still open after that was left open by the script.
    for (int turn = 0; alive && !*done && turn < 100; ++turn)
        co_await pause(std::chrono::milliseconds(10));
    // Reached after up to 100 pauses of 10 ms, roughly a second; rejecting the dialog lets the
    // awaited result arrive.
    if (alive && !*done) {
        m_failures.append(QStringLiteral("dialog \"%1\" left open by its script").arg(name));
        alive->done(QDialog::Rejected);
    }
    --m_depth;
    co_return co_await std::move(finished);
}

namespace dialog_steps {

ScriptedDialogService::Step click(const QString &buttonName)
{
    return [buttonName](QDialog &dialog) {
        auto *button = dialog.findChild<QAbstractButton *>(buttonName);
        Q_ASSERT_X(button, "click", qPrintable(buttonName));
        if (button)
            button->click();
    };
}

ScriptedDialogService::Step type(const QString &lineEditName, const QString &text)
{
    return [lineEditName, text](QDialog &dialog) {
        auto *edit = dialog.findChild<QLineEdit *>(lineEditName);
        Q_ASSERT_X(edit, "type", qPrintable(lineEditName));
        if (!edit)
            return;
        edit->setFocus();
        // Selecting everything makes insert() replace: "30" typed over "12" gives "30", not
        // "1230".
        edit->selectAll();
        edit->insert(text);
    };
}

// findData() returns -1 for an unknown value, and setting that index clears the selection.
ScriptedDialogService::Step choose(const QString &comboName, const QString &value)
{
    return [comboName, value](QDialog &dialog) {
        auto *combo = dialog.findChild<QComboBox *>(comboName);
        Q_ASSERT_X(combo, "choose", qPrintable(comboName));
        if (combo)
            combo->setCurrentIndex(combo->findData(value));
    };
}

ScriptedDialogService::Step finish(int code)
{
    return [code](QDialog &dialog) { dialog.done(code); };
}

// The vector must outlive the step, which keeps just the pointer. A missing label is noted as a
// placeholder text.
ScriptedDialogService::Step noteResult(std::vector<SeenResult> *seen)
{
    return [seen](QDialog &dialog) {
        const auto *title = dialog.findChild<QLabel *>(QStringLiteral("resultTitleLabel"));
        const auto *message = dialog.findChild<QLabel *>(QStringLiteral("resultMessageLabel"));
        seen->push_back({title ? title->text() : QStringLiteral("<no title>"),
                         message ? message->text() : QStringLiteral("<no message>")});
        if (auto *close = dialog.findChild<QPushButton *>(QStringLiteral("resultCloseButton")))
            close->click();
        else
            dialog.done(QDialog::Accepted);
    };
}

} // namespace dialog_steps

} // namespace testing_support
