#pragma once

#include "core/widgets/panel_dialog.h"

#include <QCoroTask>
#include <QPointer>
#include <optional>
#include <utility>

class AuthField;
class DialogService;

// The current and the new password, both exactly as typed.
using PasswordChange = std::pair<QString, QString>;

// The dialog in which a signed-in user changes the password: it only collects
// and checks the passwords; the caller calls the session.
//
// Object names: "changePasswordDialog"; fields "changeCurrent", "changeNew",
// "changeConfirmation" (inputs end in "Input", toggles in "Toggle"); buttons
// "changeCancel" and "changeSubmit".
class ChangePasswordDialog : public PanelDialog
{
    Q_OBJECT

public:
    explicit ChangePasswordDialog(QWidget *parent);

    // Set when "Alterar" found the form valid.
    const std::optional<PasswordChange> &result() const { return m_result; }
    bool isPasswordVisible() const { return m_passwordVisible; }

    bool validate();

private:
    void toggleVisible();

    AuthField *m_current;
    AuthField *m_new;
    AuthField *m_confirmation;
    bool m_passwordVisible = false;
    std::optional<PasswordChange> m_result;
};

// Shows the dialog over `context`'s window; nothing when cancelled or when the
// screen is gone.
QCoro::Task<std::optional<PasswordChange>> askPasswordChange(DialogService &dialogs, QPointer<QWidget> context);
