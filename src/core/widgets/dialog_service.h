#pragma once

// Module-prefixed: the shared test support compiles this header with the
// Core include paths only.
#include <QtWidgets/QDialog>
#include <QCoroTask>
#include <QPointer>

// The one way product code shows a modal dialog. A dialog is opened with
// open() and awaited, never run in a nested exec() loop, so that a screen that
// goes away while its dialog is up simply never hears the answer. Tests
// replace the service with a scripted one that answers each dialog.
class DialogService
{
public:
    virtual ~DialogService() = default;

    // Opens `dialog` window-modal and completes with the code it finished
    // with. A dialog destroyed before it finished counts as rejected, so the
    // awaiting coroutine always resumes. The caller keeps ownership.
    virtual QCoro::Task<int> run(QDialog *dialog) = 0;

    // Shows a dialog that its caller closes itself, by handle (a progress
    // dialog while a write is confirmed). Returns at once.
    virtual void present(QDialog *dialog) = 0;
};

// Completes when `dialog` finishes (with its code) or is destroyed (with
// QDialog::Rejected). The resumption always comes from a later turn of the
// event loop, never from inside the dialog's own signal or destructor.
QCoro::Task<int> dialogFinished(QDialog *dialog);

// Owns a dialog for the coroutine that awaits it. Deletes the dialog when the
// coroutine leaves its scope, unless a parent took it down first; the parent
// stays set, so a dialog of a closed window goes with the window.
template<typename T>
class OwnedDialog
{
public:
    explicit OwnedDialog(T *dialog) : m_dialog(dialog) {}
    OwnedDialog(const OwnedDialog &) = delete;
    OwnedDialog &operator=(const OwnedDialog &) = delete;
    ~OwnedDialog() { delete m_dialog.data(); }

    T *get() const { return m_dialog.data(); }
    T *operator->() const { return m_dialog.data(); }
    explicit operator bool() const { return !m_dialog.isNull(); }

private:
    QPointer<T> m_dialog;
};
